/*
 * Wraps the application's language handler, which is given the bundle's language list at
 * construction with simplified Chinese as the fallback. One process-wide instance is built lazily
 * from the platform services.
 */
#include "shell/MLanguageManager.h"

#include "platform/Services.h"

MLanguageManager::MLanguageManager(lv::platform::UserDefaults& userDefaults,
                                   const lv::platform::SystemLanguages& systemLanguages, lv::Bundle bundle)
    : m_bundle(std::move(bundle)), handler(userDefaults, systemLanguages)
{
    // m_bundle is declared before handler, so it is already initialised when loadLanguageList
    // reads it here.
    handler.loadUserLanguageWithSupprotModels(loadLanguageList(), LVLanguageType::SimplifiedChinese);
}

MLanguageManager& MLanguageManager::shareInstance()
{
    // A function-local static is built once, on the first call, and C++ makes that initialisation
    // thread-safe.
    static MLanguageManager shared(lv::platform::Services::userDefaults(), lv::platform::Services::systemLanguages(),
                                   lv::Bundle::main());
    return shared;
}

void MLanguageManager::loadUserLanguageWithDefaultType(LVLanguageType type) { handler.setUserLanguagueType(type); }

LVLanguageHandler::Models MLanguageManager::loadLanguageList() const
{
    return LVLanguageModel::modelsFromBundle(m_bundle);
}
