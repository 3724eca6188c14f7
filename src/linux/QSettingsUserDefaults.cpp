/*
 * Keeps user defaults in one INI-format QSettings, with every call under one mutex. Each change is
 * written to disk at once through syncLocked(). A failed write is logged but not reported to the
 * caller.
 */
#include "linux/QSettingsUserDefaults.h"

#include "linux/LinuxLog.h"

#include <QtDebug>

namespace lv::platform {

QSettingsUserDefaults::QSettingsUserDefaults(const QString& filePath) : m_settings(filePath, QSettings::IniFormat)
{
    // A read failure only logs; the object stays usable.
    if (m_settings.status() != QSettings::NoError)
        qCWarning(lvLinux) << "cannot read the user defaults" << filePath << "; starting empty";
}

QVariant QSettingsUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings.value(key);
}

void QSettingsUserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    if (value.isValid())
        m_settings.setValue(key, value);
    else
        m_settings.remove(key);
    // The sync runs while the lock is still held, so no other call's change can slip between the
    // edit and its write.
    syncLocked();
}

void QSettingsUserDefaults::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_settings.remove(key);
    syncLocked();
}

// Must be called with m_mutex held. Status is read right after sync(), so it tells about this
// write.
void QSettingsUserDefaults::syncLocked()
{
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        qCWarning(lvLinux) << "cannot write the user defaults" << m_settings.fileName();
}

} // namespace lv::platform
