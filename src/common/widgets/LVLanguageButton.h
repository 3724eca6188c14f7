#pragma once

#include "common/core/LVNotification.h"
#include "common/widgets/LVButton.h"

// A button whose title is the text of a key in the interface language, shown again on every language
// change. While it holds a key, plain titles are ignored; without one it is an ordinary LVButton.
class LVLanguageButton : public LVButton, public LVObserver {
    Q_OBJECT
public:
    explicit LVLanguageButton(Kind kind = Kind::Push, QWidget* parent = nullptr);

    const QString& languageString() const { return m_languageString; }
    void setLanguageString(const QString& key);
    void setTitle(const QString& title) override;

private:
    void refreshWhenLanguageChangedNoti();

    bool m_onceAdd = false;
    QString m_languageString;
};
