/*
 * Builds one row widget: a fixed-width label beside a pull-down that takes the rest of the width.
 * setupItemIndex fills the row, and setupCurTitle then sets the function it shows. The user's pick
 * reaches popClick through the pull-down's activated signal. popClick drops the title item at
 * position 0 and passes the rest on to the itemChanged callback.
 */
#include "pages/keys/NTabletKJJViewItem.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"

#include <QHBoxLayout>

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
    m_mPopBtn->setPullsDown(true);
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
    // Signals from the pull-down are held back while it is emptied and refilled, so rebuilding the
    // list reports nothing.
    const QSignalBlocker quiet(m_mPopBtn);
    m_mPopBtn->clear();
    // The title is emptied here along with the items; setupCurTitle sets the row's function
    // afterwards.
    m_mPopBtn->setTitle(QString());
    m_mPopBtn->addItems(itemTitles);
}

void NTabletKJJViewItem::setupCurTitle(const QString& title)
{
    m_mPopBtn->setTitle(LVLocalizedString(title));
    // The tooltip reads the title back from the button, so it shows the localized text, not the
    // key that was passed in.
    m_mPopBtn->setToolTip(m_mPopBtn->title());
}

void NTabletKJJViewItem::popClick(int position)
{
    // Position 0 is the title item and stands for no choice; without a callback there is no one to
    // tell. For example, position 3 is reported as choice 2.
    if (position < 1 || !itemChanged)
        return;
    itemChanged(*this, m_itemIndex, position - 1);
}

void NTabletKJJViewItem::refreshTheme(const MThemeManager& theme)
{
    lv::applySkinTextColor(*m_lbKeyNum, theme.functionTextColor);
    lv::applySkinToPopUp(*m_mPopBtn, theme);
}

void NTabletKJJViewItem::hideEvent(QHideEvent* event)
{
    // The open menu is closed before the base class handles the hide, so it does not stay up over
    // a row that is gone.
    m_mPopBtn->hidePopup();
    QWidget::hideEvent(event);
}
