#pragma once

#include "common/core/LVNotification.h"

#include <QLabel>

// A text whose content is the text of a key in the interface language, shown again on every language
// change. While it holds a key, plain texts are ignored. Fields that show run-time text (names,
// numbers) carry no key.
class LVLanguageTextField : public QLabel, public LVObserver {
    Q_OBJECT
public:
    explicit LVLanguageTextField(QWidget* parent = nullptr);

    const QString& languageString() const { return m_languageString; }
    void setLanguageString(const QString& key);
    void setStringValue(const QString& text);
    // The same as setStringValue().
    void setText(const QString& text) { setStringValue(text); }

private:
    void refreshWhenLanguageChangedNoti();

    bool m_onceAdd = false;
    QString m_languageString;
};
