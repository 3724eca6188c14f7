#pragma once

#include <QString>

namespace lv::platform {

// Where the application keeps what it writes. Folders are not created here.
class SettingsPaths {
public:
    // Names inside the configuration folder, the same for every implementation.
    static constexpr const char* prefFolderName = "lorvan_pref";
    static constexpr const char* userDefaultsFileName = "userDefaults.ini";

    virtual ~SettingsPaths() = default;
    // The application's configuration folder, $XDG_CONFIG_HOME/lorvan-tablet.
    virtual QString configFolder() const = 0;
    // The folder of per-model settings files, "lorvan_pref" inside the configuration folder.
    virtual QString prefFolder() const = 0;
    // The user defaults file, beside the settings folder so clearing the settings keeps it.
    virtual QString userDefaultsFile() const = 0;
    // The user's Documents folder, for downloads.
    virtual QString documentsFolder() const = 0;
};

} // namespace lv::platform
