/*
 * Paints each item through the style with the focus flag cleared. For the focused item only, it
 * then draws its own outline in the palette colour of the title.
 */
#include "common/widgets/FocusOutlineDelegate.h"

#include <QPainter>

namespace lv {

namespace {

QPalette::ColorGroup colorGroupOf(const QStyleOptionViewItem& option)
{
    if (!option.state.testFlag(QStyle::State_Enabled))
        return QPalette::Disabled;
    // Picks the palette group the style would use: disabled first, then active or inactive by the
    // window's activation.
    return option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

} // namespace

void FocusOutlineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem withoutFocus(option);
    withoutFocus.state.setFlag(QStyle::State_HasFocus, false);
    QStyledItemDelegate::paint(painter, withoutFocus, index);
    if (!option.state.testFlag(QStyle::State_HasFocus))
        return;
    const QPalette::ColorRole title =
        option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen outline(option.palette.color(colorGroupOf(option), title), kOutlineWidth);
    outline.setJoinStyle(Qt::MiterJoin);
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    // Adds half the pen width because a pen is centred on its line: with both constants at 2, the
    // inset is 3 and the stroke covers 2 to 4 inside the item's edge.
    const qreal inset = kOutlineInset + kOutlineWidth / 2.0;
    painter->drawRect(QRectF(option.rect).adjusted(inset, inset, -inset, -inset));
    painter->restore();
}

} // namespace lv
