#include "prefs/SettingsFile.h"

#include "common/core/PropertyList.h"
#include "prefs/PrefsLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace lv {
namespace {

// "<file>.corrupt-20261214T120000.123Z", with "-001"... after it when that name is taken: names sort
// by the time they were kept aside.
QString freeAsideName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    const QString base = path + QLatin1String(SettingsFile::kCorruptSuffix) + stamp;
    QString name = base;
    for (int taken = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++taken)
        name = base + QStringLiteral("-%1").arg(taken, 3, 10, QLatin1Char('0'));
    return name;
}

// Removes the oldest copies beyond the limit; only regular files, never a folder or what a link names.
void removeOldCopies(const QString& path)
{
    QStringList copies = SettingsFile::keptAsideCopies(path);
    while (copies.size() > SettingsFile::kMaxKeptAside) {
        const QString oldest = copies.takeFirst();
        const QFileInfo info(oldest);
        if (!info.isFile() || info.isSymLink()) {
            qCWarning(lvPrefs) << "leaving" << oldest << "alone: it is not a regular file";
            continue;
        }
        if (QFile::remove(oldest))
            qCInfo(lvPrefs) << "removed the oldest kept-aside copy" << oldest;
        else
            qCWarning(lvPrefs) << "cannot remove the oldest kept-aside copy" << oldest;
    }
}

void keepAside(const QString& path, const QString& reason)
{
    const QString aside = freeAsideName(path);
    if (!QDir().rename(path, aside)) {
        qCWarning(lvPrefs) << "cannot keep the unreadable" << path << "aside:" << reason;
        return;
    }
    qCWarning(lvPrefs) << "kept the unreadable" << path << "aside as" << aside << ":" << reason;
    removeOldCopies(path);
}

} // namespace

std::optional<Dictionary> SettingsFile::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (info.exists() && !info.isFile()) {
        qCWarning(lvPrefs) << "the settings file" << path
                           << "is not a regular file; it is left alone and defaults are used";
        return std::nullopt;
    }
    Result<Value> value = PropertyList::readFile(path);
    if (!value) {
        // Only what can be read as a file is kept aside, so nothing else is ever moved.
        if (QFileInfo(path).isFile())
            keepAside(path, value.error());
        else
            qCWarning(lvPrefs) << "cannot read" << path << ":" << value.error();
        return std::nullopt;
    }
    if (!value->isDictionary()) {
        keepAside(path, QStringLiteral("it holds no dictionary"));
        return std::nullopt;
    }
    return value->toDictionary();
}

Result<void> SettingsFile::write(const QString& path, const Dictionary& dictionary)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lvPrefs) << "cannot make the settings folder" << folder;
        return Error{QStringLiteral("cannot make the folder %1").arg(folder)};
    }
    Result<void> written = PropertyList::writeFile(path, Value(dictionary));
    if (!written)
        qCWarning(lvPrefs).noquote() << "cannot save the settings:" << written.error();
    return written;
}

QStringList SettingsFile::keptAsideCopies(const QString& path)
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

} // namespace lv
