#include "platform/KeptAside.h"

#include "platform/PlatformLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace lv::platform {
namespace {

// "<file>.corrupt-20261214T120000.123Z", with "-001"... after it when that name is taken: names sort
// by the time they were kept aside.
QString freeAsideName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QString base = path + QLatin1String(KeptAside::kCorruptSuffix) + stamp;
    QString name = base;
    for (int taken = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++taken)
        name = base + QStringLiteral("-%1").arg(taken, 3, 10, QLatin1Char('0'));
    return name;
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

bool KeptAside::keep(const QString& path, const QString& reason)
{
    // A link to a damaged file is itself moved aside; the file it names stays as it is.
    if (!QFileInfo(path).isFile()) {
        qCWarning(lvPlatform).noquote() << "leaving" << path << "alone: it is not a regular file;" << reason;
        return false;
    }
    const QString aside = freeAsideName(path);
    if (!QDir().rename(path, aside)) {
        qCWarning(lvPlatform).noquote() << "cannot keep the damaged" << path << "aside:" << reason;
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
