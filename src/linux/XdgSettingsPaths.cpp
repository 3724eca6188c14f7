/*
 * Builds settings paths from Qt's writable standard locations; the preference folder and defaults
 * file both sit under the config folder.
 */
#include "linux/XdgSettingsPaths.h"

#include <QStandardPaths>

namespace lv::platform {

QString XdgSettingsPaths::configFolder() const
{
    // GenericConfigLocation is the shared config root, so the app-name folder is appended.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
         + QStringLiteral("/" LORVAN_APP_NAME);
}

QString XdgSettingsPaths::prefFolder() const
{
    return configFolder() + QLatin1Char('/') + QLatin1String(prefFolderName);
}

QString XdgSettingsPaths::userDefaultsFile() const
{
    return configFolder() + QLatin1Char('/') + QLatin1String(userDefaultsFileName);
}

QString XdgSettingsPaths::documentsFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace lv::platform
