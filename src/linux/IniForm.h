#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace lv::platform {

// QSettings' INI form, read and written by QSettings itself, so a file keeps the form users and other
// copies of the program know, typed values and escapes included. QSettings only reads and writes files,
// and keeps its own copy of each one it has open, locking the file while it writes: it is given a
// scratch copy of the bytes in a private folder of its own, never the user's file, which the caller
// reads and replaces under its own lock.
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

    static Read read(const QByteArray& bytes);
    // The bytes QSettings writes for `values`; checked by reading them back, since QSettings commits a
    // file that a full disk cut short and reports no error.
    static Written write(const QVariantMap& values);
};

} // namespace lv::platform
