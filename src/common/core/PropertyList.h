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
    // Reads XML or binary property-list bytes.
    static Result<Value> read(const QByteArray& bytes);
    static Result<Value> readFile(const QString& path);
    // XML with the keys of every dictionary sorted; reals that are not finite are written as 0.
    static QByteArray toXml(const Value& value);
    // Writes the XML aside and renames it over `path` only once it is complete.
    static Result<void> writeFile(const QString& path, const Value& value);
};

} // namespace lv
