#pragma once

#include "common/core/Result.h"
#include "common/core/Value.h"

#include <QByteArray>
#include <QString>

namespace lv {

// Property lists in and out: XML or binary in, XML out. Numbers are read and written the same way
// whatever the C library's locale says.
class PropertyList {
public:
    // Reads XML or binary property-list bytes; a UTF-8 byte-order mark before XML is skipped.
    static Result<Value> read(const QByteArray& bytes);
    // Reads a regular file; anything else at the path (a pipe, a folder) is an error, never waited on.
    static Result<Value> readFile(const QString& path);
    // XML with the keys of every dictionary sorted; reals that are not finite are written as 0.
    static QByteArray toXml(const Value& value);
    // Writes the XML aside and renames it over `path` only once it is complete and on the disk.
    static Result<void> writeFile(const QString& path, const Value& value);
};

} // namespace lv
