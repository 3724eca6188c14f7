#pragma once

#include "common/widgets/LVView.h"

class LVLanguageTextField;
class MThemeManager;

// The title of a section of the content view's tab list.
class MContentTabHeaderView : public LVView {
    Q_OBJECT
public:
    static constexpr int kHeight = 24;

    explicit MContentTabHeaderView(QWidget* parent = nullptr);

    // `key`: the key of the title's text.
    void setTitle(const QString& key, const MThemeManager& theme);

    LVLanguageTextField& lbTitle() const { return *m_lbTitle; }

private:
    LVLanguageTextField* m_lbTitle;
};
