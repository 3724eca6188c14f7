/*
 * Lays out and paints the floating panel. showRelativeTo sizes it from the content's size hint
 * plus padding and arrow, places it above or below the anchor within the anchor's screen, and
 * records the side in m_above. paintEvent reads m_above to put the arrow on the edge that faces
 * the anchor. The content is reparented into the panel at construction.
 */
#include "common/widgets/FloatingPopover.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

namespace lv {
namespace {

constexpr int kPadding = 10;
constexpr int kArrowHeight = 8;
constexpr int kArrowHalfWidth = 9;
constexpr double kCornerRadius = 8;
const QColor kPanelColor(0xF6, 0xF6, 0xF6);
const QColor kEdgeColor(0, 0, 0, 0x30);

} // namespace

FloatingPopover::FloatingPopover(QWidget* content, QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                         | Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    , m_content(content)
{
    setObjectName(QStringLiteral("popover"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // As a child the content is deleted with the panel, and showRelativeTo alone sets its
    // geometry.
    m_content->setParent(this);
}

void FloatingPopover::showRelativeTo(QWidget* anchor)
{
    const QSize inner = m_content->sizeHint();
    const QSize outer(inner.width() + 2 * kPadding, inner.height() + 2 * kPadding + kArrowHeight);
    const QRect target(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QScreen* screen = anchor->screen();
    // Without a screen, the available area is exactly the space above the anchor, so the panel
    // goes above it, flush with the anchor's left edge.
    const QRect available =
        screen ? screen->availableGeometry() : QRect(target.topLeft() - QPoint(0, outer.height()), outer);
    m_above = target.top() - outer.height() >= available.top();
    const int top = m_above ? target.top() - outer.height() : target.bottom() + 1;
    // Centred on the anchor, then clamped inside the available area; a panel wider than the area
    // starts at the area's left edge. For example, a 200 wide panel over an anchor centred at x
    // 50, on a screen starting at 0, starts at 0 rather than -50.
    const int left = std::clamp(target.center().x() - outer.width() / 2, available.left(),
                                std::max(available.left(), available.right() + 1 - outer.width()));
    const int contentTop = m_above ? kPadding : kPadding + kArrowHeight;
    m_content->setGeometry(kPadding, contentTop, inner.width(), inner.height());
    setGeometry(left, top, outer.width(), outer.height());
    show();
    raise();
}

void FloatingPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = m_above ? QRectF(0.5, 0.5, width() - 1, height() - kArrowHeight - 1)
                                 : QRectF(0.5, kArrowHeight + 0.5, width() - 1, height() - kArrowHeight - 1);
    QPainterPath shape;
    shape.addRoundedRect(panel, kCornerRadius, kCornerRadius);
    const double middle = width() / 2.0;
    QPainterPath arrow;
    if (m_above) {
        arrow.moveTo(middle - kArrowHalfWidth, panel.bottom() - 1);
        arrow.lineTo(middle, height() - 0.5);
        arrow.lineTo(middle + kArrowHalfWidth, panel.bottom() - 1);
    } else {
        arrow.moveTo(middle - kArrowHalfWidth, panel.top() + 1);
        arrow.lineTo(middle, 0.5);
        arrow.lineTo(middle + kArrowHalfWidth, panel.top() + 1);
    }
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.setPen(QPen(kEdgeColor, 1));
    painter.setBrush(kPanelColor);
    painter.drawPath(shape);
}

} // namespace lv
