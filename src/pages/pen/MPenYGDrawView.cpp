/*
 * Drawing pad for testing pen pressure. Mouse and tablet input both become press, drag and release
 * steps on a PressureTestPadModel, in coordinates whose origin is bottom-left. Each drag hands the
 * new segment to m_mouseDragBlock, and m_statusChanged hears entering, leaving and release.
 * Painting draws the model's segments over a cached image. When the model asks for flattening, the
 * current content is drawn into that image first, and the model is then told with flattened().
 */
#include "pages/pen/MPenYGDrawView.h"

#include "common/widgets/BundleColor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTabletEvent>

MPenYGDrawView::MPenYGDrawView(QWidget* parent) : LVView(parent) { setObjectName(QStringLiteral("mDrawView")); }

void MPenYGDrawView::clearUp()
{
    // The cached image goes too; otherwise strokes that were already flattened would still show
    // under an emptied model.
    m_cachedImage = QImage();
    m_model.clearUp();
    update();
}

void MPenYGDrawView::report(Status status)
{
    if (m_statusChanged)
        m_statusChanged(status);
}

void MPenYGDrawView::followInside(QPointF point)
{
    // While a button is held the pointer can leave without a leaveEvent, so each drag checks the
    // position itself and reports only on a change.
    const bool inside = rect().contains(point.toPoint());
    if (inside != m_inside) {
        m_inside = inside;
        report(inside ? Entered : Exited);
    }
}

// Flips y into pad coordinates: with a height of 200, widget y 50 becomes pad y 150.
void MPenYGDrawView::press(QPointF point) { m_model.mouseDown({point.x(), height() - point.y()}); }

void MPenYGDrawView::drag(QPointF point, double pressure, bool fromPen)
{
    followInside(point);
    if (m_model.needsFlattening()) {
        // Sized in device pixels but tagged with the ratio, so drawContent can keep drawing in
        // logical units; at ratio 2, 300×200 becomes 600×400.
        QImage flattened(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        flattened.setDevicePixelRatio(devicePixelRatio());
        flattened.fill(Qt::transparent);
        QPainter painter(&flattened);
        drawContent(painter);
        painter.end();
        // Flattening happens before the new segment is added, so the image holds only the earlier
        // strokes.
        m_cachedImage = flattened;
        m_model.flattened();
    }
    const MPenYGDrawModel& segment = m_model.mouseDragged({point.x(), height() - point.y()}, pressure, fromPen,
                                                          lv::bundleColor(QStringLiteral("HighlightColor"), Qt::blue));
    update();
    if (m_mouseDragBlock)
        m_mouseDragBlock(segment);
}

void MPenYGDrawView::release() { report(Released); }

void MPenYGDrawView::enterEvent(QEnterEvent* event)
{
    m_inside = true;
    report(Entered);
    LVView::enterEvent(event);
}

void MPenYGDrawView::leaveEvent(QEvent* event)
{
    if (m_inside) {
        m_inside = false;
        report(Exited);
    }
    LVView::leaveEvent(event);
}

void MPenYGDrawView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        press(event->position());
}

void MPenYGDrawView::mouseMoveEvent(QMouseEvent* event)
{
    // A mouse drag always counts as full pressure (1.0), marked as not from a pen.
    if (event->buttons() & Qt::LeftButton)
        drag(event->position(), 1.0, false);
}

void MPenYGDrawView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void MPenYGDrawView::tabletEvent(QTabletEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        press(event->position());
        break;
    case QEvent::TabletMove:
        // Tablet moves without the tip down draw nothing, but are still accepted below.
        if (event->buttons() & Qt::LeftButton)
            drag(event->position(), event->pressure(), true);
        break;
    case QEvent::TabletRelease:
        release();
        break;
    // Other tablet events are left unaccepted.
    default:
        return;
    }
    // Taken here, so the window system does not draw the same stroke again as mouse events.
    event->accept();
}

void MPenYGDrawView::drawContent(QPainter& painter) const
{
    // The flattened strokes are drawn first, stretched over the whole view, with the newer
    // segments on top.
    if (!m_cachedImage.isNull())
        painter.drawImage(QRectF(rect()), m_cachedImage);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The flip matches the pad coordinates the segments were stored in.
    painter.translate(0, height());
    painter.scale(1, -1);
    for (const MPenYGDrawModel& segment : m_model.models()) {
        // A segment with either end off the pad is skipped.
        if (!PressureTestPadModel::isOnPad(segment.startPoint, size())
            || !PressureTestPadModel::isOnPad(segment.endPoint, size()))
            continue;
        painter.setPen(QPen(segment.lineColor, segment.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        painter.drawLine(segment.startPoint, segment.endPoint);
    }
    painter.restore();
}

void MPenYGDrawView::paintEvent(QPaintEvent* event)
{
    LVView::paintEvent(event);
    QPainter painter(this);
    drawContent(painter);
}
