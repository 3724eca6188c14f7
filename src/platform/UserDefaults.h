#pragma once

#include <QString>
#include <QVariant>

namespace lv::platform {

// Small per-user values that outlive the settings folder ("LVAppLanguage", "lorvan_pref_version").
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    // An invalid QVariant when the key was never set.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};

} // namespace lv::platform
