/*
 * Ties the button's title to a localisation key. Setting a key shows its localised text, and while
 * a key is held, plain setTitle calls show that text instead. A language-change notification
 * registered in the constructor refreshes the title.
 */
#include "common/widgets/LVLanguageButton.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LanguageFollowing.h"

LVLanguageButton::LVLanguageButton(Kind kind, QWidget* parent) : LVButton(kind, parent)
{
    lv::addLanguageChangedNoti(this, m_onceAdd, [this] { refreshWhenLanguageChangedNoti(); });
}

void LVLanguageButton::setLanguageString(const QString& key)
{
    m_languageString = key;
    // setMText writes LVButton's stored title directly and bypasses the setTitle override.
    setMText(LVLocalizedString(key));
}

void LVLanguageButton::setTitle(const QString& title)
{
    setMText(m_languageString.isEmpty() ? title : LVLocalizedString(m_languageString));
}

void LVLanguageButton::refreshWhenLanguageChangedNoti()
{
    // Without a key, a title set by hand is left as it is.
    if (!m_languageString.isEmpty())
        setMText(LVLocalizedString(m_languageString));
}
