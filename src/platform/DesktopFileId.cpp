#include "platform/DesktopFileId.h"

#include <QDir>

namespace lv::platform {

std::optional<QString> desktopFileIdIn(const QString& path, const QStringList& applicationFolders)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    // ".." is taken away first, so no path climbs out of a folder it names.
    const QString file = QDir::cleanPath(path);
    for (const QString& folder : applicationFolders) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
        if (file.startsWith(inside) && file.size() > inside.size())
            return file.mid(inside.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
    }
    return std::nullopt;
}

} // namespace lv::platform
