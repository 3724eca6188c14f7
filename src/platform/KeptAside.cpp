#include "platform/KeptAside.h"

#include "platform/PlatformLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>

namespace lv::platform {
namespace {

// "<file>.corrupt-20261214T120000.123Z", then "-001", "-002"... after it for the next copies kept in
// the same millisecond, each numbered above the highest one there, so names sort in the order the
// copies were kept even once the oldest of that millisecond have been removed.
QString freeAsideName(const QString& path, const QDateTime& now)
{
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QFileInfo info(path);
    const QString base = info.fileName() + QLatin1String(KeptAside::kCorruptSuffix) + stamp;
    const QDir folder = info.absoluteDir();
    int highest = -1;
    for (const QString& name :
         folder.entryList({base + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (name == base) {
            highest = std::max(highest, 0);
            continue;
        }
        bool isNumber = false;
        const int number = name.mid(base.size() + 1).toInt(&isNumber);
        if (name.at(base.size()) == QLatin1Char('-') && isNumber)
            highest = std::max(highest, number);
    }
    if (highest < 0)
        return folder.filePath(base);
    return folder.filePath(base + QStringLiteral("-%1").arg(highest + 1, 3, 10, QLatin1Char('0')));
}

// Renames without ever replacing what is at `to`; the system's words for a failure.
std::optional<QString> renameNotReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    int number = errno;
    // A file system that cannot refuse to replace: the name was free a moment ago.
    if (number == EINVAL || number == ENOSYS) {
        if (std::rename(source.constData(), target.constData()) == 0)
            return std::nullopt;
        number = errno;
    }
    return QString::fromLocal8Bit(std::strerror(number));
}

// Removes the oldest copies beyond the limit; only regular files, never a folder or what a link names.
void removeOldCopies(const QString& path)
{
    QStringList copies = KeptAside::copies(path);
    while (copies.size() > KeptAside::kMaxCopies) {
        const QString oldest = copies.takeFirst();
        const QFileInfo info(oldest);
        if (!info.isFile() || info.isSymLink()) {
            qCWarning(lvPlatform) << "leaving" << oldest << "alone: it is not a regular file";
            continue;
        }
        if (QFile::remove(oldest))
            qCInfo(lvPlatform) << "removed the oldest kept-aside copy" << oldest;
        else
            qCWarning(lvPlatform) << "cannot remove the oldest kept-aside copy" << oldest;
    }
}

} // namespace

bool KeptAside::keep(const QString& path, const QString& reason, const QDateTime& now)
{
    // A link to a damaged file is itself moved aside; the file it names stays as it is.
    if (!QFileInfo(path).isFile()) {
        qCWarning(lvPlatform).noquote() << "leaving" << path << "alone: it is not a regular file;" << reason;
        return false;
    }
    const QString aside = freeAsideName(path, now);
    if (const std::optional<QString> cause = renameNotReplacing(path, aside)) {
        qCWarning(lvPlatform).noquote() << "cannot keep the damaged" << path << "aside as" << aside << "(" << *cause
                                        << "):" << reason;
        return false;
    }
    qCWarning(lvPlatform).noquote() << "kept the damaged" << path << "aside as" << aside << ":" << reason;
    removeOldCopies(path);
    return true;
}

QStringList KeptAside::copies(const QString& path)
{
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QLatin1String(kCorruptSuffix);
    QStringList copies;
    const QDir folder = info.absoluteDir();
    const QStringList names =
        folder.entryList({prefix + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names)
        copies << folder.filePath(name);
    return copies;
}

} // namespace lv::platform
