#pragma once

#include "common/core/Bundle.h"
#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLanguageModel.h"

namespace lv::platform {
class SystemLanguages;
class UserDefaults;
} // namespace lv::platform

// Owns the application's language handler and feeds it the languages the bundle offers ("LVLanguage"), with
// simplified Chinese as the default. Main thread only.
class MLanguageManager {
public:
    // Reads the offered languages and settles the interface language: a stored code stays, otherwise the
    // session's first preferred language (or simplified Chinese) is stored and announced.
    MLanguageManager(lv::platform::UserDefaults& userDefaults, const lv::platform::SystemLanguages& systemLanguages,
                     lv::Bundle bundle);
    MLanguageManager(const MLanguageManager&) = delete;
    MLanguageManager& operator=(const MLanguageManager&) = delete;

    // The manager of the process, made on first use with the installed platform and the main bundle.
    static MLanguageManager& shareInstance();

    // Switches to the first offered language of that type; a type none is offered under gives the default
    // language (the settings page passes 0 for its empty item).
    void loadUserLanguageWithDefaultType(LVLanguageType type);
    // The languages of the bundle's "LVLanguage", read afresh; none when it is missing.
    LVLanguageHandler::Models loadLanguageList() const;

private:
    const lv::Bundle m_bundle;

public:
    LVLanguageHandler handler;
};
