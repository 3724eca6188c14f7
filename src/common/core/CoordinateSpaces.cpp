/*
 * Each conversion shifts by the main display's origin in root space and, between y-down and y-up
 * spaces, flips about its height. Screen and event spaces differ only by that flip.
 */
#include "common/core/CoordinateSpaces.h"

namespace lv {

CoordinateSpaces::CoordinateSpaces(const QRectF& mainDisplayInRoot) : m_main(mainDisplayInRoot) {}

QPointF CoordinateSpaces::screenFromRoot(const QPointF& p) const
{
    // With a main display of (100, 50, 800, 600), root (150, 250) becomes screen (50, 50 + 600 −
    // 250) = (50, 400).
    return {p.x() - m_main.x(), m_main.y() + m_main.height() - p.y()};
}

QPointF CoordinateSpaces::rootFromScreen(const QPointF& p) const
{
    return {p.x() + m_main.x(), m_main.y() + m_main.height() - p.y()};
}

QRectF CoordinateSpaces::screenFromRoot(const QRectF& r) const
{
    // The rectangle's bottom edge in root space becomes its origin edge in screen space.
    const QPointF origin = screenFromRoot(QPointF(r.x(), r.y() + r.height()));
    return {origin.x(), origin.y(), r.width(), r.height()};
}

QRectF CoordinateSpaces::rootFromScreen(const QRectF& r) const
{
    const QPointF topLeft = rootFromScreen(QPointF(r.x(), r.y() + r.height()));
    return {topLeft.x(), topLeft.y(), r.width(), r.height()};
}

QPointF CoordinateSpaces::eventFromRoot(const QPointF& p) const { return p - m_main.topLeft(); }

// Both spaces share the display's left edge, so x stays the same and only y flips about Hm.
QPointF CoordinateSpaces::eventFromScreen(const QPointF& p) const { return {p.x(), m_main.height() - p.y()}; }

QPointF CoordinateSpaces::screenFromEvent(const QPointF& p) const { return {p.x(), m_main.height() - p.y()}; }

} // namespace lv
