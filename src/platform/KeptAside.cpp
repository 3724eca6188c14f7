#include "platform/KeptAside.h"

#include "platform/PlatformLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace lv::platform {
namespace {

// A copy kept aside, as the name the program gave it tells: "<file>.corrupt-20261214T120000.123Z", then
// "-001", "-002"... after it for the next copies kept in the same millisecond.
struct Copy {
    QString path;
    QString stamp;
    // 0 for the first copy of its millisecond.
    int number = 0;
};

QString numberSuffix(int number) { return QStringLiteral("-%1").arg(number, 3, 10, QLatin1Char('0')); }

// The copy that `name` in `folder` is of the file named `fileName`, or nothing when the program would
// never have given it that name: a name of the user's that merely starts alike ("<file>.corrupt-notes",
// "<file>.corrupt-20200101T000000.000Z (copy)") is no copy. The file name is compared as it is, whatever
// a pattern would make of its characters.
std::optional<Copy> copyNamed(const QDir& folder, const QString& name, const QString& fileName)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{8}T[0-9]{6}\\.[0-9]{3}Z)(-[0-9]{3,})?")));
    const QString prefix = fileName + QLatin1String(KeptAside::kCorruptSuffix);
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QRegularExpressionMatch match = form.match(QStringView(name).mid(prefix.size()));
    if (!match.hasMatch())
        return std::nullopt;
    Copy copy{.path = folder.filePath(name), .stamp = match.captured(1)};
    if (match.hasCaptured(2)) {
        copy.number = match.capturedView(2).mid(1).toInt();
        // Only as numberSuffix() writes it: from 1 up, and no more leading zeros than three places want.
        if (copy.number < 1 || numberSuffix(copy.number) != match.capturedView(2))
            return std::nullopt;
    }
    return copy;
}

// The copies kept aside of the file at `path`, oldest first: by time, then in keeping order.
std::vector<Copy> copiesOf(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    std::vector<Copy> copies;
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (std::optional<Copy> copy = copyNamed(folder, name, info.fileName()))
            copies.push_back(std::move(*copy));
    }
    std::ranges::sort(
        copies, [](const Copy& a, const Copy& b) { return std::tie(a.stamp, a.number) < std::tie(b.stamp, b.number); });
    return copies;
}

// The name of the next copy, each numbered above the highest one of its millisecond, so names sort in
// the order the copies were kept even once the oldest of that millisecond have been removed.
QString freeAsideName(const QString& path, const QDateTime& now)
{
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QFileInfo info(path);
    int highest = -1;
    for (const Copy& copy : copiesOf(path)) {
        if (copy.stamp == stamp)
            highest = std::max(highest, copy.number);
    }
    const QString name = info.fileName() + QLatin1String(KeptAside::kCorruptSuffix) + stamp;
    return info.absoluteDir().filePath(highest < 0 ? name : name + numberSuffix(highest + 1));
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
    QStringList paths;
    for (const Copy& copy : copiesOf(path))
        paths << copy.path;
    return paths;
}

} // namespace lv::platform
