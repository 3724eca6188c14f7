#pragma once

#include <QString>
#include <QVariant>

namespace lv::platform {

// Small per-user values that outlive the settings folder ("LVAppLanguage", "lorvan_pref_version").
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    // An invalid QVariant when the key was never set. Answers from memory: cheap enough for every text
    // the program shows.
    virtual QVariant value(const QString& key) const = 0;
    // The value as it is stored now, also when the user or another copy of the program changed it since
    // this one last looked. May read the disk, so it is meant for values read seldom that users set by
    // hand. A store that nothing else writes has nothing to read again.
    virtual QVariant freshValue(const QString& key) { return value(key); }
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};

} // namespace lv::platform
