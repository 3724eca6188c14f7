#pragma once

#include <QStyledItemDelegate>

namespace lv {

// Draws a view's items as the style does, except the mark of the current item while the view has the focus: styles
// tint the item's face for it (a lighter gradient over the selection), so a title that reads on the selection no
// longer does. Here the face stays as it is without the focus and the mark is an outline a little inside the item's
// edges, in the colour the item's title is drawn in: it stands out of the face as the title does, in every skin,
// whatever the colours around the item.
class FocusOutlineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The outline's width and its distance from the item's edges, in points.
    static constexpr int kOutlineWidth = 2;
    static constexpr int kOutlineInset = 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace lv
