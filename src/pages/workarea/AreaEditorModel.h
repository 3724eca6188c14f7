#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include <cstdint>
#include <optional>

namespace lv {

// What a press on the area editor grabbed. The numbers are the ones the change reports carry.
enum class AreaDragType : std::int64_t {
    None = 0,
    Move = 1,
    Left = 2,
    Right = 3,
    // The edge at the larger y.
    Top = 4,
    // The edge at the smaller y.
    Bottom = 5,
};

// The geometry of the work-area editor (MGZQYView): one area inside a reference rectangle, moved and resized by
// its edges with the mouse, kept inside the reference and, when asked, no smaller than a fifth of it. All of it
// is y-up with the origin at the reference's bottom-left corner; the widget flips only what it draws and the
// pointer positions it hands in.
class AreaEditorModel {
public:
    static constexpr double kMinSizeShare = 0.2;
    static constexpr double kHandleMinSide = 10;
    // Of the minimum height.
    static constexpr double kHandleShare = 0.25;

    bool canDragResize = false;
    bool canDragMove = false;
    bool needDragMinSize = false;
    // The reference rectangle's size; the area lies within (0, 0) to it.
    QSizeF maxSize;
    QRectF gzqyFrame;
    AreaDragType mDragType = AreaDragType::None;
    QPointF startDownPoint;
    QRectF startDownGZQY;

    double getGZQYMinWidth() const;
    double getGZQYMinHeight() const;
    // The side of the four square handles, each inside the area and centred on one edge.
    double getCanResizeRectSize() const;
    QRectF leftCanResizeRect() const;
    QRectF rightCanResizeRect() const;
    QRectF topCanResizeRect() const;
    QRectF bottomCanResizeRect() const;

    // The rectangle made no smaller than the minimum, no larger than the reference, then moved inside it.
    QRectF getValidRectWithFrame(const QRectF& rect) const;
    // Stores the rectangle clamped and returns what was stored.
    QRectF refreshGZQYWithRect(const QRectF& rect);

    // A press at p (the press is not tested against the reference): fixes the drag type and the start. Returns the
    // cursor to show: the open hand for a move, the arrow for a press that grabbed nothing, none on a handle (the
    // resize cursor stays).
    std::optional<Qt::CursorShape> mouseDown(const QPointF& p);
    // The area a drag step to p asks for, before clamping; none for a press that grabbed nothing. Every step is
    // measured from the press, so a drag that leaves and comes back ends where the pointer is.
    std::optional<QRectF> draggedRect(const QPointF& p) const;
    // The cursor for the pointer resting at p.
    Qt::CursorShape cursorAt(const QPointF& p) const;

private:
    // The handle under p in the order left, right, top, bottom; None when resizing is off or none is.
    AreaDragType handleAt(const QPointF& p) const;
};

} // namespace lv
