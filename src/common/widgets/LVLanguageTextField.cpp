/*
 * Keeps the label's text tied to a localized key: the constructor registers once for language
 * changes, and setting a key or refreshing re-reads LVLocalizedString for it.
 */
#include "common/widgets/LVLanguageTextField.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LanguageFollowing.h"

LVLanguageTextField::LVLanguageTextField(QWidget* parent) : QLabel(parent)
{
    lv::addLanguageChangedNoti(this, m_onceAdd, [this] { refreshWhenLanguageChangedNoti(); });
}

void LVLanguageTextField::setLanguageString(const QString& key)
{
    m_languageString = key;
    QLabel::setText(LVLocalizedString(key));
}

void LVLanguageTextField::setStringValue(const QString& text)
{
    // While a key is held, the passed text is dropped and the key's current translation is shown
    // again.
    QLabel::setText(m_languageString.isEmpty() ? text : LVLocalizedString(m_languageString));
}

void LVLanguageTextField::refreshWhenLanguageChangedNoti()
{
    if (!m_languageString.isEmpty())
        QLabel::setText(LVLocalizedString(m_languageString));
}
