/*
 * Shows a section title in a fixed-height row, in a reduced font, with its colour taken from the
 * skin.
 */
#include "shell/MContentTabHeaderView.h"

#include "common/widgets/LVLanguageTextField.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"

#include <QHBoxLayout>

MContentTabHeaderView::MContentTabHeaderView(QWidget* parent) : LVView(parent), m_lbTitle(new LVLanguageTextField(this))
{
    setFixedHeight(kHeight);
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
    QFont font = m_lbTitle->font();
    // Scales the default font to 85%; for example, a 12-point font becomes 10.2.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    m_lbTitle->setFont(font);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 8, 0);
    row->addWidget(m_lbTitle);
}

void MContentTabHeaderView::setTitle(const QString& key, const MThemeManager& theme)
{
    m_lbTitle->setLanguageString(key);
    // The colour is set only here. A skin change takes effect only when setTitle runs again.
    lv::applySkinTextColor(*m_lbTitle, theme.leftFunctionGroupTitleColor);
}
