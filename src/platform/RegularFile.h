#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lv::platform {

// Reads a whole small file without ever waiting on what is not a regular file: the path is opened
// without blocking (a pipe with no writer, a device), its kind checked on the open descriptor and only
// a regular file is read. Says why nothing was read, so callers can tell a file they may not read (kept
// as it is) from one they read and found wanting.
class RegularFile {
public:
    enum class Fault {
        // Nothing at the path.
        Missing,
        // A folder, pipe, device or socket: never read, moved or replaced.
        NotRegular,
        // There, but the system would not give its bytes (no permission, an I/O error, no descriptor
        // left): the file may be fine and is left alone.
        Unreadable,
        // Larger than the caller's limit; nothing beyond the limit was read.
        TooLarge,
    };
    struct Failure {
        Fault fault;
        QString message;
    };
    // The bytes, or why there are none.
    struct Read {
        std::optional<QByteArray> bytes;
        Failure failure{Fault::Missing, {}};
    };

    // `maxBytes` bounds what is ever held in memory: a larger file is refused from its stated size, and
    // one that grows while it is read is refused once the limit is passed.
    static Read read(const QString& path, qsizetype maxBytes);
    // What is at `path` when it is neither a regular file nor nothing, as the rest of a sentence that
    // names the path ("is a named pipe, not a regular file", "cannot be looked at: Permission denied"):
    // found without opening the path or following a link, so a caller about to open it never waits on a
    // pipe. None for a regular file or an empty place.
    static std::optional<QString> otherThanAFile(const QString& path);
};

} // namespace lv::platform
