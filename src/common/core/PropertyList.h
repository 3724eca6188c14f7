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
    // A shipped settings file is about 10 KB and each application profile adds a few KB; a file far
    // larger is no settings file and is refused before it is read whole or parsed.
    static constexpr qsizetype kMaxFileBytes = 4 * 1024 * 1024;

    // Reads XML or binary property-list bytes; a UTF-8 byte-order mark before XML is skipped.
    static Result<Value> read(const QByteArray& bytes);
    // Why readFile gave no value.
    enum class FileFault {
        Missing,
        // A pipe, folder or device: never waited on, never read.
        NotRegular,
        // There but not readable now (permission, I/O error, no descriptor left): it may be a good file.
        Unreadable,
        // Read, or refused for its size, and is no property list this program takes.
        Damaged,
    };
    // Reads a regular file of at most kMaxFileBytes; `fault`, when given, says why it failed.
    static Result<Value> readFile(const QString& path, FileFault* fault = nullptr);
    // XML with the keys of every dictionary sorted; reals that are not finite are written as 0.
    static QByteArray toXml(const Value& value);
    // Writes the XML aside and renames it over `path` only once it is complete and on the disk.
    static Result<void> writeFile(const QString& path, const Value& value);
};

} // namespace lv
