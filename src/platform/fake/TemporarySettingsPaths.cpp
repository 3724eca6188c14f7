/*
 * Derives each settings path from the temporary root by appending fixed segments, so prefFolder()
 * and userDefaultsFile() sit inside configFolder(), which sits inside configHome().
 */
#include "platform/fake/TemporarySettingsPaths.h"

#include "platform/PlatformLog.h"

#include <QtDebug>

namespace lv::platform {

TemporarySettingsPaths::TemporarySettingsPaths()
{
    // A failure is only logged, so construction still succeeds and later calls still answer paths.
    if (!m_root.isValid())
        qCWarning(lvPlatform) << "cannot create a temporary settings folder:" << m_root.errorString();
}

QString TemporarySettingsPaths::configHome() const { return m_root.path() + QStringLiteral("/config"); }

QString TemporarySettingsPaths::configFolder() const { return configHome() + QStringLiteral("/" LORVAN_APP_NAME); }

QString TemporarySettingsPaths::prefFolder() const
{
    return configFolder() + QLatin1Char('/') + QLatin1String(prefFolderName);
}

QString TemporarySettingsPaths::userDefaultsFile() const
{
    return configFolder() + QLatin1Char('/') + QLatin1String(userDefaultsFileName);
}

QString TemporarySettingsPaths::documentsFolder() const { return m_root.path() + QStringLiteral("/Documents"); }

} // namespace lv::platform
