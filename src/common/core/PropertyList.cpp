#include "common/core/PropertyList.h"

#include "common/core/CNumericLocale.h"
#include "common/core/PlistBinaryGuard.h"
#include "common/core/PlistTreeConverter.h"
#include "common/core/PlistXmlGuard.h"
#include "common/core/PlistXmlWriter.h"

#include "platform/FileAside.h"

#include <QFile>

#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace lv {
namespace {

// Settings and bundle files are small; anything far larger is refused before it is parsed.
constexpr qsizetype kMaxBytes = 32 * 1024 * 1024;
constexpr int kMaxDepth = 512;
// Nodes of the parsed tree, references expanded.
constexpr qsizetype kMaxNodes = 256 * 1024;

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Some editors start a UTF-8 file with a byte-order mark; libplist's XML reader does not take one.
QByteArray withoutByteOrderMark(const QByteArray& bytes)
{
    static constexpr QByteArrayView kMark("\xEF\xBB\xBF", 3);
    return bytes.startsWith(kMark) ? bytes.sliced(kMark.size()) : bytes;
}

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The whole file, in a buffer of the size fstat gave and one byte more, so a file read to its end
// takes one block of its own size. A file that grew since (or one whose size the system does not
// know, reported as 0) is read on in doubling steps up to one byte past the cap, which tells the
// caller it is too large.
Result<QByteArray> readUpToCap(int fd, off_t statedSize)
{
    QByteArray bytes(qsizetype(std::min<off_t>(statedSize, kMaxBytes)) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Error{systemReason()};
        if (got == 0)
            break;
        filled += qsizetype(got);
        if (filled > kMaxBytes)
            break;
        if (filled == bytes.size())
            bytes.resize(std::min(bytes.size() * 2, kMaxBytes + 1));
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace

Result<Value> PropertyList::read(const QByteArray& whole)
{
    const QByteArray bytes = withoutByteOrderMark(whole);
    if (bytes.size() > kMaxBytes)
        return Error{QStringLiteral("property list larger than %1 bytes").arg(kMaxBytes)};
    const auto length = uint32_t(bytes.size());
    const bool binary = plist_is_binary(bytes.constData(), length) != 0;
    const Result<void> shape = binary ? PlistBinaryGuard::check(bytes, kMaxDepth, kMaxNodes)
                                      : PlistXmlGuard::check(bytes, kMaxDepth, kMaxNodes);
    if (!shape)
        return Error{shape.error()};

    plist_t raw = nullptr; // libplist leaves it untouched on some failures
    {
        // libplist reads reals with atof, which follows the locale.
        const CNumericLocale cLocale;
        if (!cLocale.active())
            return Error{QStringLiteral("property list: cannot switch to the C numeric locale")};
        if (binary)
            plist_from_bin(bytes.constData(), length, &raw);
        else
            plist_from_xml(bytes.constData(), length, &raw);
    }
    const PlistPtr root(raw);
    if (!root)
        return Error{binary ? QStringLiteral("binary property list: cannot be parsed")
                            : QStringLiteral("XML property list: cannot be parsed")};

    return PlistTreeConverter::convert(root.get(), kMaxDepth);
}

Result<Value> PropertyList::readFile(const QString& path)
{
    // Opened without waiting, so a pipe or device at the path cannot hang the reader, then read only
    // when it is a regular file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Error{QStringLiteral("cannot open %1: %2").arg(path, systemReason())};
    const FdCloser closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return Error{QStringLiteral("cannot read %1: %2").arg(path, systemReason())};
    if (!S_ISREG(status.st_mode))
        return Error{QStringLiteral("%1 is not a regular file").arg(path)};
    if (status.st_size > kMaxBytes)
        return Error{QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxBytes)};
    Result<QByteArray> bytes = readUpToCap(fd, status.st_size);
    if (!bytes)
        return Error{QStringLiteral("cannot read %1: %2").arg(path, bytes.error())};
    if (bytes->size() > kMaxBytes)
        return Error{QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxBytes)};
    Result<Value> value = read(*bytes);
    if (!value)
        return Error{QStringLiteral("%1: %2").arg(path, value.error())};
    return value;
}

QByteArray PropertyList::toXml(const Value& value) { return PlistXmlWriter::write(value); }

Result<void> PropertyList::writeFile(const QString& path, const Value& value)
{
    lv::platform::FileAside file(path);
    std::optional<QString> failure = file.open();
    if (!failure)
        failure = file.write(toXml(value));
    if (!failure)
        failure = file.commit();
    if (failure)
        return Error{*failure};
    return {};
}

} // namespace lv
