/*
 * Maps the application-wide settings under their file keys and keeps one process-wide object. That
 * object is read from the file in the settings folder on first use, or created with defaults and
 * saved when no file can be read. Saving writes the fields starting from the dictionary the file
 * held.
 */
#include "prefs/MPrefGlobalSetting.h"

#include "platform/Services.h"
#include "platform/SettingsPaths.h"
#include "prefs/SettingsFile.h"

const lv::FieldTable& MPrefGlobalSetting::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("languageStr", &MPrefGlobalSetting::languageStr)
                                            .add("skinIndex", &MPrefGlobalSetting::skinIndex)
                                            .add("kjjEnable", &MPrefGlobalSetting::kjjEnable)
                                            .add("tipsEnable", &MPrefGlobalSetting::tipsEnable)
                                            .add("wheelEnable", &MPrefGlobalSetting::wheelEnable)
                                            .add("pressureEnable", &MPrefGlobalSetting::pressureEnable);
    return table;
}

MPrefGlobalSetting& MPrefGlobalSetting::shareInstance()
{
    // The function-local static is initialised once, safely even under concurrent first calls, and
    // keeps the object alive until the program exits, so the returned reference never dangles.
    static const std::shared_ptr<MPrefGlobalSetting> shared = loadOrCreate();
    return *shared;
}

QString MPrefGlobalSetting::getFilePath()
{
    return lv::platform::Services::settingsPaths().prefFolder() + QLatin1Char('/') + QLatin1String(kFileName);
}

void MPrefGlobalSetting::saveGlobalSetting() { shareInstance().save(); }

std::shared_ptr<MPrefGlobalSetting> MPrefGlobalSetting::loadOrCreate()
{
    if (std::optional<lv::Dictionary> stored = lv::SettingsFile::read(getFilePath())) {
        // The whole dictionary read is kept, so the keys that fields() does not name are written
        // back on save.
        auto setting = lv::objectWithDictionary<MPrefGlobalSetting>(*stored);
        setting->fileDictionary = std::move(*stored);
        return setting;
    }
    auto defaults = std::make_shared<MPrefGlobalSetting>();
    defaults->save();
    return defaults;
}

lv::Result<void> MPrefGlobalSetting::save() const
{
    // The path is worked out again on each save.
    return lv::SettingsFile::write(getFilePath(), toDictionaryOver(fileDictionary));
}
