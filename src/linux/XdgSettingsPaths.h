#pragma once

#include "platform/SettingsPaths.h"

namespace lv::platform {

// The XDG locations: $XDG_CONFIG_HOME/lorvan-tablet (falling back to ~/.config) and the user's
// Documents folder from user-dirs.dirs. Read from the environment on every call.
class XdgSettingsPaths final : public SettingsPaths {
public:
    QString configFolder() const override;
    QString prefFolder() const override;
    QString userDefaultsFile() const override;
    QString documentsFolder() const override;
};

} // namespace lv::platform
