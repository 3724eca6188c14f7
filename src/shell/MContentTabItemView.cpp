/*
 * Draws one tab row: a selection picture stretched over the whole row, an 18-pixel icon and a
 * title, all placed by hand on each resize. setMRow chooses the images and the title colour from
 * the row's selected flag and the skin, and keeps the row so the list can read it back.
 */
#include "shell/MContentTabItemView.h"

#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "shell/MContentTabDataRow.h"
#include "shell/MThemeManager.h"
#include "shell/PageSkin.h"

namespace {

constexpr int kIconLeft = 16;
constexpr int kIconSize = 18;
constexpr int kTitleLeft = 44;

} // namespace

MContentTabItemView::MContentTabItemView(QWidget* parent)
    : LVClickableView(parent)
    , m_ivSelectedBg(new LVImageView(this))
    , m_ivIcon(new LVImageView(this))
    , m_lbTitle(new LVLanguageTextField(this))
{
    setFixedHeight(kHeight);
    setCursor(Qt::PointingHandCursor);
    m_ivSelectedBg->setObjectName(QStringLiteral("ivSelectedBg"));
    m_ivSelectedBg->setImageScaling(LVImageView::Scaling::AxesIndependently);
    m_ivIcon->setObjectName(QStringLiteral("ivIcon"));
    m_ivIcon->setImageScaling(LVImageView::Scaling::ProportionallyUpOrDown);
    m_lbTitle->setObjectName(QStringLiteral("lbTitle"));
}

void MContentTabItemView::setMRow(std::shared_ptr<MContentTabDataRow> row, const MThemeManager& theme)
{
    // The row must not be null; it is dereferenced below.
    m_row = std::move(row);
    // A skin without a selection picture shows none.
    m_ivSelectedBg->setImage(
        theme.leftFunctionSelectImage.isEmpty() ? lv::Picture() : lv::Picture::named(theme.leftFunctionSelectImage));
    m_lbTitle->setLanguageString(m_row->mTitle);
    // Only a selected row shows the selection picture; an unselected row hides it.
    m_ivSelectedBg->setVisible(m_row->mSelceted);
    if (m_row->mSelceted) {
        m_ivIcon->setImage(lv::Picture::named(m_row->selectIcon));
        lv::applySkinTextColor(*m_lbTitle, QStringLiteral("#ffffff"));
        return;
    }
    // The skin's extension is appended to the icon name; for example, "tab" with extension "_d"
    // loads "tab_d".
    m_ivIcon->setImage(lv::Picture::named(m_row->icon + theme.leftFunctionIconExtension));
    lv::applySkinTextColor(*m_lbTitle, theme.leftFunctionTitleColor);
}

void MContentTabItemView::resizeEvent(QResizeEvent* event)
{
    LVClickableView::resizeEvent(event);
    m_ivSelectedBg->setGeometry(rect());
    // Centred vertically: at the row height of 30 the icon sits at y = (30 − 18) / 2 = 6.
    m_ivIcon->setGeometry(kIconLeft, (height() - kIconSize) / 2, kIconSize, kIconSize);
    // The title runs from x = 44 to 8 pixels from the right edge. The clamp keeps a 40-pixel row
    // at width 0 rather than −12.
    m_lbTitle->setGeometry(kTitleLeft, 0, std::max(0, width() - kTitleLeft - 8), height());
}
