#pragma once

#include "platform/FileAside.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace lv::platform {

// QSettings' INI form, read and written by QSettings itself, so a file keeps the form users and other
// copies of the program know, typed values and escapes included. QSettings only reads and writes files,
// and keeps its own copy of each one it has open, locking the file while it writes: it is given a
// scratch copy of the bytes in a private folder of its own, never the user's file, which the caller
// reads and replaces under its own lock. The scratch copies are written through `disk`.
class IniForm {
public:
    struct Read {
        // What the bytes hold, or none.
        std::optional<QVariantMap> values{};
        // The bytes are no INI file QSettings reads (a section header that never closes).
        bool badlyFormed = false;
        // Why nothing was read.
        QString failure{};
    };
    struct Written {
        std::optional<QByteArray> bytes{};
        QString failure{};
    };

    static Read read(const QByteArray& bytes, FileAside::Disk& disk);
    // The bytes QSettings saves for the file `bytes` once `changes` are made to it (an invalid value
    // removes its key), as any program that changed the file through QSettings would save it: every line
    // QSettings reads is kept in the form QSettings gives it. QSettings commits a copy that a full disk
    // cut short and reports no error, so what it wrote is checked before it is answered.
    static Written write(const QByteArray& bytes, const QVariantMap& changes, FileAside::Disk& disk);
};

} // namespace lv::platform
