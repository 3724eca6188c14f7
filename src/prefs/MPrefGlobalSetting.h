#pragma once

#include "common/core/ObjectMapper.h"
#include "common/core/Result.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

// The settings of the whole application: the skin and four switches. Each switch set to YES turns
// its feature off, whatever its name suggests.
class MPrefGlobalSetting : public lv::Mapped<MPrefGlobalSetting> {
public:
    static constexpr const char* kFileName = ".globalSetting";

    static const lv::FieldTable& fields();

    // Carried in the file; the interface language lives in the user defaults.
    std::optional<QString> languageStr;
    std::int64_t skinIndex = 0;
    // YES: express keys do nothing.
    bool kjjEnable = false;
    // YES: no toasts.
    bool tipsEnable = false;
    // YES: the wheel key and wheel do nothing.
    bool wheelEnable = false;
    // YES: every pen sample carries full pressure.
    bool pressureEnable = false;
    // The dictionary the file held, so a save keeps the keys this version does not know.
    lv::Dictionary fileDictionary;

    // The object of the whole process, read on first use and never again. Only main() reaches it, first
    // thing after the platform is installed; everything else is handed it through its constructor.
    static MPrefGlobalSetting& shareInstance();
    // The file in the settings folder.
    static QString getFilePath();
    // Writes the shared object.
    static void saveGlobalSetting();

    // Every setting back to its default, and nothing kept of the file: the settings of a first start.
    void restoreDefaults() { *this = MPrefGlobalSetting(); }

    // The settings in the file; the defaults, saved at once, when there is no readable file.
    static std::shared_ptr<MPrefGlobalSetting> loadOrCreate();
    lv::Result<void> save() const;
};
