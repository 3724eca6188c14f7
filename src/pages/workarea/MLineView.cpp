/*
 * Keeps the two rectangles and repaints on each change; each paint draws the mapping lines between
 * them, flipping both end points of every line from the page area's y-up coordinates to the
 * widget's by the view's own height.
 */
#include "pages/workarea/MLineView.h"

#include "common/widgets/BundleColor.h"
#include "pages/workarea/WorkAreaGeometry.h"

#include <QPainter>

namespace {

constexpr double kLineWidth = 1.0;
const QColor kFallbackLine(0x35, 0x73, 0xE8);

} // namespace

MLineView::MLineView(QWidget* parent) : LVView(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void MLineView::refreshLineWithRect1(const QRectF& rect1, const QRectF& rect2)
{
    m_rect1 = rect1;
    m_rect2 = rect2;
    update();
}

void MLineView::paintEvent(QPaintEvent* event)
{
    LVView::paintEvent(event);
    // Checked after the base paint, so the view's own background is still drawn when there are no
    // lines.
    if (m_rect1.isNull() || m_rect2.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lv::bundleColor(QStringLiteral("HighlightColor"), kFallbackLine), kLineWidth));
    for (const QLineF& line : lv::workarea::mappingLines(m_rect1, m_rect2))
        painter.drawLine(lv::workarea::flipped(line.p1(), height()), lv::workarea::flipped(line.p2(), height()));
}
