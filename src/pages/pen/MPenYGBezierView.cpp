#include "pages/pen/MPenYGBezierView.h"

#include "common/widgets/BundleColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kLineWidth = 2.0;

// Editor lengths per pixel step along a side of `pixels` pixels. The pointer stands on a pixel, the first (0) to the
// last (pixels - 1) of each side; those two stand for the editor's edges, so that a handle reaches 0 and the full
// size under the pointer.
double editorPerPixel(int pixels)
{
    const int length = std::max(pixels, 1);
    return double(length) / std::max(length - 1, 1);
}

} // namespace

MPenYGBezierView::MPenYGBezierView(QWidget* parent) : LVView(parent)
{
    setObjectName(QStringLiteral("mBezierView"));
    setMouseTracking(true);
}

void MPenYGBezierView::setMSize(QSizeF size)
{
    m_model.setMSize(size);
    setFixedSize(size.toSize());
}

void MPenYGBezierView::refreshBezier(std::shared_ptr<MPenYGBezier> bezier)
{
    m_model.refreshBezier(std::move(bezier));
    update();
}

QPointF MPenYGBezierView::widgetPoint(QPointF editorPoint) const
{
    const double lastRow = std::max(height() - 1, 0);
    return {editorPoint.x() / editorPerPixel(width()), lastRow - editorPoint.y() / editorPerPixel(height())};
}

QPointF MPenYGBezierView::editorPoint(QPointF widgetPoint) const
{
    const double lastRow = std::max(height() - 1, 0);
    return {widgetPoint.x() * editorPerPixel(width()), (lastRow - widgetPoint.y()) * editorPerPixel(height())};
}

void MPenYGBezierView::saveWhen(bool written)
{
    if (written && m_bezierToSave)
        m_bezierToSave();
}

void MPenYGBezierView::entered()
{
    m_model.mouseEntered();
    update();
}

void MPenYGBezierView::exited()
{
    const bool written = m_model.mouseExited();
    update();
    unsetCursor();
    saveWhen(written);
}

void MPenYGBezierView::enterEvent(QEnterEvent* event)
{
    entered();
    LVView::enterEvent(event);
}

void MPenYGBezierView::leaveEvent(QEvent* event)
{
    exited();
    LVView::leaveEvent(event);
}

void MPenYGBezierView::mousePressEvent(QMouseEvent* event)
{
    if (!m_model.isMouseEntered())
        entered();
    m_model.mouseDown(editorPoint(event->position()));
}

void MPenYGBezierView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    if (!(event->buttons() & Qt::LeftButton)) {
        if (m_model.isMouseEntered())
            setCursor(m_model.isOverHandle(editorPoint(point)) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    // While a button is held the window system reports no leaving or entering: the editor notices it here. The
    // step that leaves still moves the point inside, onto the edge it crosses, so leaving saves the point there.
    const bool inside = rect().contains(point.toPoint());
    if (inside && !m_model.isMouseEntered())
        entered();
    const bool wasDragging = m_model.isDrag();
    saveWhen(m_model.mouseDragged(editorPoint(point)));
    if (m_model.isDrag() && !wasDragging)
        setCursor(Qt::PointingHandCursor);
    if (!inside && m_model.isMouseEntered())
        exited();
    update();
}

void MPenYGBezierView::mouseReleaseEvent(QMouseEvent*) { saveWhen(m_model.mouseUp()); }

void MPenYGBezierView::paintEvent(QPaintEvent* event)
{
    LVView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, height());
    painter.scale(1, -1);
    QPainterPath path(m_model.startPoint());
    path.cubicTo(m_model.ctrlPoint1(), m_model.ctrlPoint2(), m_model.endPoint());
    painter.setPen(QPen(lv::bundleColor(QStringLiteral("HighlightColor"), Qt::blue), kLineWidth));
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lv::bundleColor(QStringLiteral("HighlightColor4"), Qt::blue));
    painter.drawEllipse(m_model.ctrlPoint1Rect());
    painter.setBrush(lv::bundleColor(QStringLiteral("HighlightColor5"), Qt::blue));
    painter.drawEllipse(m_model.ctrlPoint2Rect());
}
