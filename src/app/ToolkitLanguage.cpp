#include "app/ToolkitLanguage.h"

#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNC.h"
#include "platform/ToolkitTranslations.h"
#include "platform/UserDefaults.h"

ToolkitLanguage::ToolkitLanguage(lv::platform::ToolkitTranslations& translations,
                                 const lv::platform::UserDefaults& userDefaults)
    : m_translations(translations), m_userDefaults(userDefaults)
{
    useStoredLanguage();
    LVNC::addObserver(
        this, [this](const LVNotification&) { useStoredLanguage(); }, LVRefreshWhenLanguageChangedNoti);
}

void ToolkitLanguage::useStoredLanguage()
{
    m_translations.useLanguage(m_userDefaults.value(LVAppLanguageKey).toString());
}
