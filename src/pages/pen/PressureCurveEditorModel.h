#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <memory>

class MPenYGBezier;

// The pressure curve editor without its widget: the four curve points in the editor's coordinates (origin
// bottom-left, x the input pressure, y the output pressure, both up to the editor's size), the two round handles
// of the control points, and what a press, a drag, leaving and a release do to them.
class PressureCurveEditorModel {
public:
    enum class DragType : std::int64_t { None = 0, CtrlPoint1 = 1, CtrlPoint2 = 2 };
    static constexpr double kHandleSize = 10;

    // The drawing size, before the first curve.
    void setMSize(QSizeF size) { m_size = size; }
    QSizeF mSize() const { return m_size; }
    // Shows the section's own curve object; the control points are written back into it.
    void refreshBezier(std::shared_ptr<MPenYGBezier> bezier);

    // The handle of a point: 10 by 10, centred on it except near an edge, where it stays inside.
    QRectF getCtrlRectWithPoint(QPointF point) const;
    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    QPointF ctrlPoint1() const { return m_ctrlPoint1; }
    QPointF ctrlPoint2() const { return m_ctrlPoint2; }
    QRectF ctrlPoint1Rect() const { return m_ctrlPoint1Rect; }
    QRectF ctrlPoint2Rect() const { return m_ctrlPoint2Rect; }
    DragType dragType() const { return m_dragType; }
    bool isDrag() const { return m_isDrag; }
    bool isMouseEntered() const { return m_mouseEntered; }
    // Whether the pointer at `point` is over a handle (the pointing-hand cursor).
    bool isOverHandle(QPointF point) const;

    // The pointer events. Each returns whether the control points were written back into the curve, so the
    // document is to be saved. A drag moves the grabbed control point inside the editor and outside it alike, held
    // within the editor's edges; outside it each step is written back at once.
    void mouseEntered();
    bool mouseExited();
    void mouseDown(QPointF point);
    bool mouseDragged(QPointF point);
    bool mouseUp();

    void checkTorefreshCtrlPoint1WithPoint(QPointF point);
    void checkTorefreshCtrlPoint2WithPoint(QPointF point);
    // Writes the control points into the curve as fractions of the size. False, writing nothing, without a
    // curve, with a size of zero (the fractions would not be numbers) or when the fractions are the stored ones.
    bool toSave();

private:
    void refreshCtrlPointRect();

    std::shared_ptr<MPenYGBezier> m_bezier;
    QSizeF m_size;
    QPointF m_startPoint;
    QPointF m_endPoint;
    QPointF m_ctrlPoint1;
    QPointF m_ctrlPoint2;
    QRectF m_ctrlPoint1Rect;
    QRectF m_ctrlPoint2Rect;
    DragType m_dragType = DragType::None;
    bool m_isDrag = false;
    bool m_mouseEntered = false;
};
