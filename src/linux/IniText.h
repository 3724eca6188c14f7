#pragma once

#include "common/core/Result.h"

#include <QByteArray>
#include <QVariantMap>

namespace lv::platform {

// The INI form of the user defaults file, read and written in memory so the file itself is only ever
// touched by the checked reader and writer. It is the form the file has always had: keys of the
// "[General]" section stand alone, others are "<section>/<key>"; texts, numbers and booleans are
// written as text (quoted and escaped where needed), lists of texts as comma-separated items, and
// "@Invalid()", "@ByteArray(...)" and a leading "@@" keep their usual meaning.
class IniText {
public:
    // Fails, saying the line, on what no writer of the form makes: bytes that are not UTF-8, a NUL
    // byte, a line that is neither a section, a comment nor "key=value".
    static Result<QVariantMap> read(const QByteArray& bytes);
    static QByteArray write(const QVariantMap& values);
};

} // namespace lv::platform
