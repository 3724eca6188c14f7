#include "prefs/SettingsFile.h"

#include "common/core/PropertyList.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace lv {
namespace {

void keepAside(const QString& path, const QString& reason)
{
    const QString aside = path + QLatin1String(SettingsFile::kCorruptSuffix);
    const QFileInfo old(aside);
    if (old.exists() || old.isSymLink()) {
        const bool removed = old.isDir() && !old.isSymLink() ? QDir(aside).removeRecursively() : QFile::remove(aside);
        if (!removed)
            qWarning() << "settings: cannot remove the older" << aside;
    }
    if (QDir().rename(path, aside))
        qWarning() << "settings: kept the unreadable" << path << "aside as" << aside << ":" << reason;
    else
        qWarning() << "settings: cannot keep the unreadable" << path << "aside:" << reason;
}

} // namespace

std::optional<Dictionary> SettingsFile::read(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    Result<Value> value = PropertyList::readFile(path);
    if (!value) {
        keepAside(path, value.error());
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
        qWarning() << "settings: cannot make the folder" << folder;
        return Error{QStringLiteral("cannot make the folder %1").arg(folder)};
    }
    Result<void> written = PropertyList::writeFile(path, Value(dictionary));
    if (!written)
        qWarning() << "settings: cannot save:" << written.error();
    return written;
}

} // namespace lv
