/*
 * Draws the work area over its reference rectangle and turns the widget's mouse events into calls
 * on AreaEditorModel, flipping each position into the model's y-up coordinates first.
 * setupGZQYFrame must run before any interaction, since it gives the model its reference size and
 * places the widget. Each drag step hands the model's rectangle to refreshGZQYWithRect, which
 * clamps, stores and reports it through gzqyChanged. gzqyToSave is called on release, on leaving
 * during a drag and on each drag step outside the widget.
 */
#include "pages/workarea/MGZQYView.h"

#include "common/widgets/BundleColor.h"
#include "pages/workarea/WorkAreaGeometry.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The fills when the bundle names no colours.
const QColor kFallbackArea(0x35, 0x73, 0xE8, 0x40);
const QColor kFallbackHoveredArea(0x35, 0x73, 0xE8, 0x73);
const QColor kFallbackHandle(0xE8, 0x78, 0x0C);

} // namespace

// Tracking delivers moves with no button held, which mouseMoveEvent uses to update the cursor over
// the handles.
MGZQYView::MGZQYView(QWidget* parent) : LVView(parent) { setMouseTracking(true); }

void MGZQYView::setupGZQYFrame(const QRectF& area, const QRectF& maxFrame)
{
    m_maxFrame = maxFrame;
    m_model.maxSize = maxFrame.size();
    m_model.gzqyFrame = area;
    // maxFrame is y-up, so it is flipped against the parent's height to get the widget geometry;
    // without a parent, its own height is used.
    const double parentHeight = parentWidget() ? parentWidget()->height() : maxFrame.height();
    setGeometry(lv::workarea::flipped(maxFrame, parentHeight).toRect());
    update();
}

void MGZQYView::refreshGZQYFrame(const QRectF& area)
{
    // Stores the area as given, with no clamping and no change report, unlike refreshGZQYWithRect.
    m_model.gzqyFrame = area;
    update();
}

void MGZQYView::refreshGZQYWithRect(const QRectF& area)
{
    const QRectF stored = m_model.refreshGZQYWithRect(area);
    update();
    // The callbacks are invoked only when they are set.
    if (gzqyChanged)
        gzqyChanged(m_model.mDragType, stored);
}

void MGZQYView::toSave()
{
    if (gzqyToSave)
        gzqyToSave();
}

void MGZQYView::enterEvent(QEnterEvent*)
{
    // While the button is held, enter and leave events are ignored; mouseMoveEvent decides from
    // the pointer position instead.
    if (!m_pressed)
        mouseEntered();
}

void MGZQYView::leaveEvent(QEvent*)
{
    if (!m_pressed)
        mouseExited();
}

void MGZQYView::mouseEntered()
{
    // The guard keeps repeated calls during a drag from clearing the drag flag or repainting on
    // every move.
    if (m_mouseEntered)
        return;
    m_mouseEntered = true;
    m_isDrag = false;
    update();
}

void MGZQYView::mouseExited()
{
    if (!m_mouseEntered)
        return;
    m_mouseEntered = false;
    update();
    unsetCursor();
    // A drag that leaves the widget is saved at that point.
    if (m_isDrag)
        toSave();
}

void MGZQYView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    if (const std::optional<Qt::CursorShape> cursor = m_model.mouseDown(yUp(event->position())))
        setCursor(*cursor);
}

void MGZQYView::mouseMoveEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (!m_pressed) {
        if (m_mouseEntered)
            setCursor(m_model.cursorAt(yUp(event->position())));
        return;
    }
    if (inside)
        mouseEntered();
    else
        mouseExited();
    mouseDragged(yUp(event->position()));
}

void MGZQYView::mouseDragged(const QPointF& p)
{
    // Outside the widget the area is not moved; each step asks for a save instead.
    if (!m_mouseEntered) {
        toSave();
        return;
    }
    m_isDrag = true;
    if (const std::optional<QRectF> dragged = m_model.draggedRect(p))
        refreshGZQYWithRect(*dragged);
}

void MGZQYView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a matching left press here is passed on.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    // Every left release asks for a save, even one that moved nothing.
    toSave();
    // Qt tells the pointer's whereabouts again only at its next move; the editor knows them now.
    if (rect().contains(event->position().toPoint()))
        setCursor(m_model.cursorAt(yUp(event->position())));
    else
        mouseExited();
}

QPointF MGZQYView::yUp(const QPointF& position) const { return lv::workarea::flipped(position, height()); }

QRectF MGZQYView::onScreen(const QRectF& rect) const { return lv::workarea::flipped(rect, height()); }

void MGZQYView::paintEvent(QPaintEvent* event)
{
    LVView::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_mouseEntered ? lv::bundleColor(QStringLiteral("HighlightColor3"), kFallbackHoveredArea)
                                       : lv::bundleColor(QStringLiteral("HighlightColor2"), kFallbackArea);
    painter.fillRect(onScreen(m_model.gzqyFrame), fill);
    // Handles are drawn only when resizing is on and the pointer is over the widget.
    if (!m_model.canDragResize || !m_mouseEntered)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(lv::bundleColor(QStringLiteral("HighlightColor4"), kFallbackHandle));
    for (const QRectF& handle : {m_model.leftCanResizeRect(), m_model.rightCanResizeRect(), m_model.topCanResizeRect(),
                                 m_model.bottomCanResizeRect()})
        painter.drawEllipse(onScreen(handle));
}
