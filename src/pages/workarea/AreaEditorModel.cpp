/*
 * Computes the area's minimum size, its edge handles, its clamped frame and the frame a drag asks
 * for. mouseDown must come first: it fixes mDragType and records the press point and the area at
 * the press. draggedRect measures every step from that snapshot. It returns unclamped rectangles,
 * which the caller stores through refreshGZQYWithRect, where getValidRectWithFrame clamps them.
 */
#include "pages/workarea/AreaEditorModel.h"

#include <algorithm>

namespace lv {

namespace {

// The rectangles are y-up, where QRectF's top() and bottom() would read upside down.
double maxX(const QRectF& r) { return r.x() + r.width(); }
double maxY(const QRectF& r) { return r.y() + r.height(); }
double midX(const QRectF& r) { return r.x() + r.width() / 2; }
double midY(const QRectF& r) { return r.y() + r.height() / 2; }

} // namespace

// Example: a 400 by 300 reference gives a minimum of 80 by 60 when needDragMinSize is set, and 0
// by 0 otherwise.
double AreaEditorModel::getGZQYMinWidth() const { return needDragMinSize ? kMinSizeShare * maxSize.width() : 0; }

double AreaEditorModel::getGZQYMinHeight() const { return needDragMinSize ? kMinSizeShare * maxSize.height() : 0; }

double AreaEditorModel::getCanResizeRectSize() const
{
    // A minimum height of 60 gives a side of 15; without a minimum the side falls back to 10.
    return std::max(kHandleShare * getGZQYMinHeight(), kHandleMinSide);
}

QRectF AreaEditorModel::leftCanResizeRect() const
{
    const double s = getCanResizeRectSize();
    // Each handle lies inside the area on its edge's midpoint, e.g. the area (100, 50, 200, 100)
    // with side 15 puts the left handle at (100, 92.5, 15, 15) and, y being up, the top one at
    // (192.5, 135, 15, 15).
    return {gzqyFrame.x(), midY(gzqyFrame) - s / 2, s, s};
}

QRectF AreaEditorModel::rightCanResizeRect() const
{
    const double s = getCanResizeRectSize();
    return {maxX(gzqyFrame) - s, midY(gzqyFrame) - s / 2, s, s};
}

QRectF AreaEditorModel::topCanResizeRect() const
{
    const double s = getCanResizeRectSize();
    return {midX(gzqyFrame) - s / 2, maxY(gzqyFrame) - s, s, s};
}

QRectF AreaEditorModel::bottomCanResizeRect() const
{
    const double s = getCanResizeRectSize();
    return {midX(gzqyFrame) - s / 2, gzqyFrame.y(), s, s};
}

QRectF AreaEditorModel::getValidRectWithFrame(const QRectF& rect) const
{
    const double width = std::min(std::max(rect.width(), getGZQYMinWidth()), maxSize.width());
    const double height = std::min(std::max(rect.height(), getGZQYMinHeight()), maxSize.height());
    // The size is clamped first, so the position range already allows for it: in a 400 by 300
    // reference, (-20, 250, 100, 80) becomes (0, 220, 100, 80).
    const double x = std::min(std::max(rect.x(), 0.0), maxSize.width() - width);
    const double y = std::min(std::max(rect.y(), 0.0), maxSize.height() - height);
    return {x, y, width, height};
}

QRectF AreaEditorModel::refreshGZQYWithRect(const QRectF& rect)
{
    gzqyFrame = getValidRectWithFrame(rect);
    return gzqyFrame;
}

AreaDragType AreaEditorModel::handleAt(const QPointF& p) const
{
    if (!canDragResize)
        return AreaDragType::None;
    if (leftCanResizeRect().contains(p))
        return AreaDragType::Left;
    if (rightCanResizeRect().contains(p))
        return AreaDragType::Right;
    if (topCanResizeRect().contains(p))
        return AreaDragType::Top;
    if (bottomCanResizeRect().contains(p))
        return AreaDragType::Bottom;
    return AreaDragType::None;
}

std::optional<Qt::CursorShape> AreaEditorModel::mouseDown(const QPointF& p)
{
    std::optional<Qt::CursorShape> cursor;
    mDragType = handleAt(p);
    // A handle takes precedence over moving; only a press that hits no handle can start a move,
    // and only inside a movable area.
    if (mDragType == AreaDragType::None) {
        const bool moves = canDragMove && gzqyFrame.contains(p);
        mDragType = moves ? AreaDragType::Move : AreaDragType::None;
        cursor = moves ? Qt::OpenHandCursor : Qt::ArrowCursor;
    }
    // The snapshot is taken on every press, including one that grabbed nothing.
    startDownGZQY = gzqyFrame;
    startDownPoint = p;
    return cursor;
}

std::optional<QRectF> AreaEditorModel::draggedRect(const QPointF& p) const
{
    // d is the area at the press and g the current one; the left and bottom cases read the
    // opposite edge from g.
    const QRectF& d = startDownGZQY;
    const double dx = p.x() - startDownPoint.x();
    const double dy = p.y() - startDownPoint.y();
    const QRectF& g = gzqyFrame;
    switch (mDragType) {
    case AreaDragType::Move:
        return QRectF(d.x() + dx, d.y() + dy, d.width(), d.height());
    case AreaDragType::Left: {
        double x = d.x() + dx;
        if (maxX(g) < x + getGZQYMinWidth())
            x = maxX(g) - getGZQYMinWidth();
        if (x >= 0)
            return QRectF(x, d.y(), d.width() - dx, d.height());
        // Past the reference's left side, the area is pinned to x 0 and keeps its press-time right
        // edge, e.g. d (100, 50, 200, 100) and dx -150 give (0, 50, 300, 100).
        return QRectF(0, d.y(), d.x() + d.width(), d.height());
    }
    case AreaDragType::Right: {
        double width = d.width() + dx;
        // The width is cut so the right edge stays on the reference, e.g. x 100 with a requested
        // width of 350 in a 400-wide reference gives 300; the minimum is left to the clamp.
        if (maxSize.width() < d.x() + width)
            width = maxSize.width() - d.x();
        return QRectF(d.x(), d.y(), width, d.height());
    }
    case AreaDragType::Top: {
        double height = d.height() + dy;
        // The same cut as for Right, along y: the top edge stays at or below the reference's
        // height.
        if (maxSize.height() < d.y() + height)
            height = maxSize.height() - d.y();
        return QRectF(d.x(), d.y(), d.width(), height);
    }
    case AreaDragType::Bottom: {
        double y = d.y() + dy;
        // Mirrors Left along y: the bottom edge stops one minimum height below the current top,
        // and below 0 the area is pinned to y 0 with its press-time top kept.
        if (maxY(g) < y + getGZQYMinHeight())
            y = maxY(g) - getGZQYMinHeight();
        if (y >= 0)
            return QRectF(d.x(), y, d.width(), d.height() - dy);
        return QRectF(d.x(), 0, d.width(), d.y() + d.height());
    }
    case AreaDragType::None:
        break;
    }
    return std::nullopt;
}

Qt::CursorShape AreaEditorModel::cursorAt(const QPointF& p) const
{
    // Handles are checked before the area body, so a resize cursor shows over a handle even though
    // the handle lies inside the area.
    switch (handleAt(p)) {
    case AreaDragType::Left:
    case AreaDragType::Right:
        return Qt::SizeHorCursor;
    case AreaDragType::Top:
    case AreaDragType::Bottom:
        return Qt::SizeVerCursor;
    default:
        break;
    }
    return canDragMove && gzqyFrame.contains(p) ? Qt::OpenHandCursor : Qt::ArrowCursor;
}

} // namespace lv
