#include "common/core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {
namespace {

int systemOpen(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

QString reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Error failure(const char* step, const QString& path, int error)
{
    return Error{QStringLiteral("cannot %1 %2: %3").arg(QLatin1String(step), path, reason(error))};
}

// A name beside the file that no other write of this process or another one uses at the same time.
QString asideName(const QString& path)
{
    static std::atomic<unsigned> counter{0};
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName()
        + QStringLiteral(".new-%1-%2").arg(::getpid()).arg(counter.fetch_add(1));
}

// Retries on interruption; a write that takes fewer bytes goes on with the rest.
bool writeAll(const FileCalls& calls, int fd, QByteArrayView bytes, int& error)
{
    const char* next = bytes.data();
    auto left = std::size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = calls.write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = ENOSPC;
            return false;
        }
        next += written;
        left -= std::size_t(written);
    }
    return true;
}

} // namespace

const FileCalls& FileCalls::system()
{
    static const FileCalls calls{systemOpen, ::write, ::fsync, ::close, ::rename, ::unlink};
    return calls;
}

Result<void> AtomicFile::write(const QString& path, QByteArrayView bytes, const FileCalls& calls)
{
    // A link (a settings file kept in a folder of the user's own, say) stays a link: its file is replaced.
    const QFileInfo info(path);
    const QString file = info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : path;
    const QByteArray target = QFile::encodeName(file);
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        return Error{QStringLiteral("cannot write %1: it is not a regular file").arg(file)};

    const QByteArray aside = QFile::encodeName(asideName(file));
    const int fd = calls.open(aside.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure("create the new copy of", file, errno);

    // The first step that failed, and why; the new file is closed whatever happened.
    int error = 0;
    const char* failedStep = nullptr;
    if (!writeAll(calls, fd, bytes, error))
        failedStep = "write";
    else if (calls.fsync(fd) != 0)
        failedStep = "flush", error = errno;
    if (calls.close(fd) != 0 && !failedStep)
        failedStep = "close", error = errno;
    if (failedStep) {
        calls.unlink(aside.constData());
        return failure(failedStep, file, error);
    }
    if (calls.rename(aside.constData(), target.constData()) != 0) {
        error = errno;
        calls.unlink(aside.constData());
        return failure("replace", file, error);
    }

    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int folderFd = calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd < 0)
        return failure("open the folder of", file, errno);
    const bool synced = calls.fsync(folderFd) == 0;
    error = errno;
    calls.close(folderFd);
    if (!synced)
        return Error{QStringLiteral("%1 was replaced, but its folder cannot be flushed to the disk: %2")
                         .arg(file, reason(error))};
    return {};
}

} // namespace lv
