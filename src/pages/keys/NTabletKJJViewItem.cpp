#include "pages/keys/NTabletKJJViewItem.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"

#include <QHBoxLayout>
#include <QListView>

namespace {

constexpr int kLabelWidth = 36;

} // namespace

NTabletKJJViewItem::NTabletKJJViewItem(QWidget* parent)
    : QWidget(parent), m_lbKeyNum(new LVLanguageTextField(this)), m_mPopBtn(new LVPopUpButton(this))
{
    setObjectName(QStringLiteral("NTabletKJJViewItem"));
    setFixedHeight(kHeight);
    m_lbKeyNum->setObjectName(QStringLiteral("lbKeyNum"));
    m_lbKeyNum->setFixedWidth(kLabelWidth);
    m_mPopBtn->setObjectName(QStringLiteral("mPopBtn"));
    m_mPopBtn->setFixedHeight(kHeight);
    m_mPopBtn->setCornerRadius(4);
    m_mPopBtn->setBorderWidth(1);
    // The menu lists the choices only: the title item stays on the button.
    m_mPopBtn->setView(new QListView(m_mPopBtn));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_lbKeyNum);
    layout->addWidget(m_mPopBtn, 1);
    connect(m_mPopBtn, &QComboBox::activated, this, &NTabletKJJViewItem::popClick);
}

void NTabletKJJViewItem::setupItemIndex(std::int64_t index, const QString& itemIndexStr, const QStringList& itemTitles)
{
    m_itemIndex = index;
    m_lbKeyNum->setStringValue(itemIndexStr);
    const QSignalBlocker quiet(m_mPopBtn);
    m_mPopBtn->clear();
    m_mPopBtn->addItem(QString());
    m_mPopBtn->addItems(itemTitles);
    static_cast<QListView*>(m_mPopBtn->view())->setRowHidden(0, true);
    m_mPopBtn->setCurrentIndex(0);
}

void NTabletKJJViewItem::setupCurTitle(const QString& title)
{
    m_mPopBtn->setItemText(0, LVLocalizedString(title));
    m_mPopBtn->setToolTip(m_mPopBtn->itemText(0));
}

void NTabletKJJViewItem::popClick(int position)
{
    {
        const QSignalBlocker quiet(m_mPopBtn);
        m_mPopBtn->setCurrentIndex(0);
    }
    if (position < 1 || !itemChanged)
        return;
    itemChanged(*this, m_itemIndex, position - 1);
}

void NTabletKJJViewItem::refreshTheme(const MThemeManager& theme)
{
    lv::applySkinTextColor(*m_lbKeyNum, theme.functionTextColor);
    if (const std::optional<QColor> background = colorWithRGBHex(theme.functionDetailBackgroundColor))
        m_mPopBtn->setBackgroundColor(*background);
    if (const std::optional<QColor> text = colorWithRGBHex(theme.functionTextColor)) {
        m_mPopBtn->setTextColor(*text);
        QColor border = *text;
        border.setAlphaF(0.25);
        m_mPopBtn->setBorderColor(border);
    }
}

void NTabletKJJViewItem::hideEvent(QHideEvent* event)
{
    m_mPopBtn->hidePopup();
    QWidget::hideEvent(event);
}
