#pragma once

#include "platform/SettingsPaths.h"

#include <QTemporaryDir>

namespace lv::platform {

// The real layout rooted in a temporary folder that is removed with this object:
// <root>/config/lorvan-tablet/{lorvan_pref, userDefaults.ini} and <root>/Documents.
// As with the real paths, no folder below the root is created.
class TemporarySettingsPaths final : public SettingsPaths {
public:
    TemporarySettingsPaths();

    // Stands for $XDG_CONFIG_HOME.
    QString configHome() const;
    QString configFolder() const override;
    QString prefFolder() const override;
    QString userDefaultsFile() const override;
    QString documentsFolder() const override;

private:
    QTemporaryDir m_root;
};

} // namespace lv::platform
