#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>

#include <mutex>

namespace lv::platform {

// User defaults in an INI file, written through at once (QSettings replaces the file atomically).
// INI keeps no types: numbers and booleans come back as text, which QVariant's conversions read.
class QSettingsUserDefaults final : public UserDefaults {
public:
    explicit QSettingsUserDefaults(const QString& filePath);

    QVariant value(const QString& key) const override;
    // An invalid value removes the key.
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    void syncLocked();

    // One QSettings object is not safe to share between threads.
    mutable std::mutex m_mutex;
    QSettings m_settings;
};

} // namespace lv::platform
