#pragma once

#include "common/core/Result.h"

#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

namespace lv {

// The system calls a file write makes, so tests can fail any one of them; `system()` is the real set.
struct FileCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);

    static const FileCalls& system();
};

// Replaces a file whole or not at all: the bytes go to a new file beside it, which is written,
// flushed to the disk and closed, every step checked, then renamed over the old file, and the folder
// is flushed so the rename survives a power cut. A failure before the rename removes the new file and
// leaves the old one as it was; every failure is returned with the path and the system's reason.
// Anything at the path but a regular file (or nothing) is left alone.
class AtomicFile {
public:
    static Result<void> write(const QString& path, QByteArrayView bytes, const FileCalls& calls = FileCalls::system());
};

} // namespace lv
