/*
 * Keeps the pressure curve's four points in editor coordinates, scaled from the fractions the
 * curve object stores, and moves the two control points as their handles are dragged. The size
 * must be set before refreshBezier, because it multiplies the fractions by that size. mouseDown
 * picks the grabbed handle and mouseDragged moves it. mouseUp, mouseExited and each drag step
 * outside the editor then call toSave, which divides by the same size and writes the fractions
 * back into the shared curve object.
 */
#include "pages/pen/PressureCurveEditorModel.h"

#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGBezierPoint.h"

#include <algorithm>

namespace {

// Minimum edges inclusive, maximum edges exclusive.
bool pointInRect(QPointF point, const QRectF& rect)
{
    // With the right edge excluded, a point on the line where two touching handles meet counts
    // only for the right-hand one.
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top() && point.y() < rect.bottom();
}

QPointF scaled(const std::shared_ptr<MPenYGBezierPoint>& point, QSizeF size)
{
    // A missing point maps to the origin; otherwise it is the fraction times the size, e.g.
    // x_scale 0.25 in a 200-wide editor gives x 50.
    return point ? QPointF(point->x_scale * size.width(), point->y_scale * size.height()) : QPointF();
}

// Raised to the low bound first, then lowered to the high one, so a bound below the low one wins.
double raisedThenLowered(double value, double low, double high) { return std::min(std::max(value, low), high); }

// Divides back into fractions, e.g. (50, 30) in a 200 by 100 editor gives 0.25 and 0.3, creating
// the point object when the curve has none.
bool writeFractions(std::shared_ptr<MPenYGBezierPoint>& target, QPointF point, QSizeF size)
{
    if (!target)
        target = std::make_shared<MPenYGBezierPoint>();
    const double x = point.x() / size.width();
    const double y = point.y() / size.height();
    // The exact comparison makes an unmoved handle report no change, so nothing is saved.
    if (target->x_scale == x && target->y_scale == y)
        return false;
    target->x_scale = x;
    target->y_scale = y;
    return true;
}

} // namespace

void PressureCurveEditorModel::refreshBezier(std::shared_ptr<MPenYGBezier> bezier)
{
    // A null curve is stored but leaves the previous points as they were; the handles are rebuilt
    // from them either way.
    m_bezier = std::move(bezier);
    if (m_bezier) {
        m_startPoint = scaled(m_bezier->start_point, m_size);
        m_endPoint = scaled(m_bezier->end_point, m_size);
        m_ctrlPoint1 = scaled(m_bezier->ctrl_point1, m_size);
        m_ctrlPoint2 = scaled(m_bezier->ctrl_point2, m_size);
    }
    refreshCtrlPointRect();
}

QRectF PressureCurveEditorModel::getCtrlRectWithPoint(QPointF point) const
{
    // Example in a 200 by 100 editor: a point at (3, 50) gives the handle (0, 45, 10, 10), and one
    // at (198, 50) gives (190, 45, 10, 10).
    const double x = raisedThenLowered(point.x() - kHandleSize / 2, 0, m_size.width() - kHandleSize);
    const double y = raisedThenLowered(point.y() - kHandleSize / 2, 0, m_size.height() - kHandleSize);
    return {x, y, kHandleSize, kHandleSize};
}

void PressureCurveEditorModel::refreshCtrlPointRect()
{
    m_ctrlPoint1Rect = getCtrlRectWithPoint(m_ctrlPoint1);
    m_ctrlPoint2Rect = getCtrlRectWithPoint(m_ctrlPoint2);
}

bool PressureCurveEditorModel::isOverHandle(QPointF point) const
{
    return pointInRect(point, m_ctrlPoint1Rect) || pointInRect(point, m_ctrlPoint2Rect);
}

void PressureCurveEditorModel::mouseEntered()
{
    // Entering clears the drag flag, so leaving saves only after a drag made since this entry.
    m_mouseEntered = true;
    m_isDrag = false;
}

bool PressureCurveEditorModel::mouseExited()
{
    m_mouseEntered = false;
    if (!m_isDrag)
        return false;
    m_isDrag = false;
    return toSave();
}

void PressureCurveEditorModel::mouseDown(QPointF point)
{
    // Handle 1 is tested first and wins where both cover the point; a press on neither leaves
    // later drags moving nothing.
    if (pointInRect(point, m_ctrlPoint1Rect))
        m_dragType = DragType::CtrlPoint1;
    else if (pointInRect(point, m_ctrlPoint2Rect))
        m_dragType = DragType::CtrlPoint2;
    else
        m_dragType = DragType::None;
}

bool PressureCurveEditorModel::mouseDragged(QPointF point)
{
    // Beyond the editor the grabbed point still follows the pointer, held on the edge it crossed: a quick drag
    // out of the editor ends on that edge, not somewhere short of it.
    if (m_dragType == DragType::CtrlPoint1)
        checkTorefreshCtrlPoint1WithPoint(point);
    else if (m_dragType == DragType::CtrlPoint2)
        checkTorefreshCtrlPoint2WithPoint(point);
    if (!m_mouseEntered)
        return toSave();
    // The flag is set only while a handle is held, so mouseExited saves only after a real handle
    // drag.
    if (m_dragType != DragType::None)
        m_isDrag = true;
    return false;
}

// Saves whether or not a handle was held; a click without movement changes no fraction, so toSave
// reports false.
bool PressureCurveEditorModel::mouseUp() { return toSave(); }

// A handle that would reach past handle 2's left edge is pushed back to end there, with the point
// at its centre. For example, handle 2 at left 100 and a pointer at x 98 give a handle from 90 to
// 100 and x 95. x is then kept at 0 or more and y within the height.
void PressureCurveEditorModel::checkTorefreshCtrlPoint1WithPoint(QPointF point)
{
    QRectF rect = getCtrlRectWithPoint(point);
    double x = point.x();
    if (rect.right() > m_ctrlPoint2Rect.left()) {
        rect.moveLeft(m_ctrlPoint2Rect.left() - rect.width());
        x = rect.left() + rect.width() * 0.5;
    }
    x = std::max(0.0, x);
    m_ctrlPoint1 = QPointF(x, raisedThenLowered(point.y(), 0, m_size.height()));
    // Rebuilt from the stored point, so near an edge the handle lies inside the editor rather than
    // centred on the point.
    m_ctrlPoint1Rect = getCtrlRectWithPoint(m_ctrlPoint1);
}

void PressureCurveEditorModel::checkTorefreshCtrlPoint2WithPoint(QPointF point)
{
    const QRectF rect = getCtrlRectWithPoint(point);
    double x = point.x();
    if (m_ctrlPoint1Rect.right() > rect.left())
        x = m_ctrlPoint1Rect.right() + rect.width() * 0.5;
    x = std::min(x, m_size.width());
    m_ctrlPoint2 = QPointF(x, raisedThenLowered(point.y(), 0, m_size.height()));
    m_ctrlPoint2Rect = getCtrlRectWithPoint(m_ctrlPoint2);
}

bool PressureCurveEditorModel::toSave()
{
    // The test also rejects negative sizes and NaN, for which every comparison is false.
    if (!m_bezier || !(m_size.width() > 0) || !(m_size.height() > 0))
        return false;
    // Both results are computed before they are combined, so the second point is written even when
    // the first changed; a single || expression would skip it.
    const bool first = writeFractions(m_bezier->ctrl_point1, m_ctrlPoint1, m_size);
    const bool second = writeFractions(m_bezier->ctrl_point2, m_ctrlPoint2, m_size);
    return first || second;
}
