/*
 * Applies the language handler's current language to the toolkit translations on construction,
 * then again on each language-change notification observed through LVNC.
 */
#include "app/ToolkitLanguage.h"

#include "common/core/LVLanguageHandler.h"
#include "common/core/LVNC.h"
#include "platform/ToolkitTranslations.h"

ToolkitLanguage::ToolkitLanguage(lv::platform::ToolkitTranslations& translations, const LVLanguageHandler& languages)
    : m_translations(translations), m_languages(languages)
{
    useCurrentLanguage();
    LVNC::addObserver(
        this, [this](const LVNotification&) { useCurrentLanguage(); }, LVRefreshWhenLanguageChangedNoti);
}

void ToolkitLanguage::useCurrentLanguage() { m_translations.useLanguage(m_languages.curLanguage()); }
