#include "platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::platform {
namespace {

QString systemReason(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

RegularFile::Read failed(RegularFile::Fault fault, QString message)
{
    return RegularFile::Read{.bytes = std::nullopt, .failure = {fault, std::move(message)}};
}

QString tooLarge(const QString& path, qint64 size, qsizetype maxBytes)
{
    return QStringLiteral("%1 is %2 bytes, more than the %3 bytes such a file may have")
        .arg(path)
        .arg(size)
        .arg(maxBytes);
}

// What a file of that mode is, in a few words.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

} // namespace

RegularFile::Read RegularFile::read(const QString& path, qsizetype maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int number = errno;
        return failed(number == ENOENT ? Fault::Missing : Fault::Unreadable,
                      QStringLiteral("cannot open %1: %2").arg(path, systemReason(number)));
    }
    const FdCloser closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return failed(Fault::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, systemReason(errno)));
    if (!S_ISREG(status.st_mode))
        return failed(Fault::NotRegular, QStringLiteral("%1 is not a regular file").arg(path));
    if (status.st_size > maxBytes)
        return failed(Fault::TooLarge, tooLarge(path, status.st_size, maxBytes));

    // A buffer of the stated size and one byte more, so a file read to its end takes one block of its
    // own size; a file that grew since (or whose size the system does not know, reported as 0) is read
    // on in doubling steps up to one byte past the limit.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(Fault::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, systemReason(errno)));
        if (got == 0)
            break;
        filled += qsizetype(got);
        if (filled > maxBytes)
            return failed(Fault::TooLarge, tooLarge(path, filled, maxBytes));
        if (filled == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    bytes.truncate(filled);
    return Read{.bytes = std::move(bytes), .failure = {}};
}

std::optional<QString> RegularFile::otherThanAFile(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        const int number = errno;
        if (number == ENOENT)
            return std::nullopt;
        return QStringLiteral("cannot be looked at: %1").arg(systemReason(number));
    }
    if (S_ISREG(status.st_mode))
        return std::nullopt;
    return QStringLiteral("is %1, not a regular file").arg(kindOf(status.st_mode));
}

} // namespace lv::platform
