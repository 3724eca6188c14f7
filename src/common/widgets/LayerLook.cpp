/*
 * Paints and clips rounded rectangles from LayerLook's colours, border width and radius, with
 * every radius clamped to fit its rectangle.
 */
#include "common/widgets/LayerLook.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace lv {
namespace {

QPainterPath roundedPath(const QRectF& rect, double radius)
{
    QPainterPath path;
    // Limited to half the shorter side, so a 40×20 rectangle asked for radius 15 gets 10, and a
    // negative radius becomes 0.
    const double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

void LayerLook::paint(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (backgroundColor.isValid() && backgroundColor.alpha() > 0)
        painter.fillPath(roundedPath(rect, cornerRadius), backgroundColor);
    if (borderColor.isValid() && borderWidth > 0) {
        // The pen is centred on the path, so stroking half a width in keeps the whole border
        // inside rect; the radius shrinks by the same half so inner and outer curves stay
        // concentric.
        const double half = borderWidth / 2;
        const QRectF inner = rect.adjusted(half, half, -half, -half);
        painter.setPen(QPen(borderColor, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(roundedPath(inner, cornerRadius - half));
    }
    painter.restore();
}

void LayerLook::clip(QPainter& painter, const QRectF& rect) const
{
    if (cornerRadius > 0)
        painter.setClipPath(roundedPath(rect, cornerRadius), Qt::IntersectClip);
}

} // namespace lv
