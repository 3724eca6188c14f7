#pragma once

#include <QPointF>
#include <QRectF>

namespace lv {

// The one conversion between the three global coordinate spaces, all in root-window pixels:
// - root space: origin at the top-left of the X root window, y downwards (RandR geometry, and the
//   space the virtual pen is mapped over);
// - screen space: origin at the bottom-left of the main display, y upwards (the screen observer's
//   frames, the pages' y-up geometry);
// - event space: origin at the top-left of the main display, y downwards (positions of posted events).
// Everything is measured from the main display's frame in root space; without one (no display) the
// root origin serves and the main display's height is 0.
class CoordinateSpaces {
public:
    explicit CoordinateSpaces(const QRectF& mainDisplayInRoot = {});

    const QRectF& mainDisplayInRoot() const { return m_main; }
    // Hm of the pen mapping: the height of the main display.
    double mainHeight() const { return m_main.height(); }

    QPointF screenFromRoot(const QPointF& p) const;
    QPointF rootFromScreen(const QPointF& p) const;
    // A rectangle keeps its size; its origin is the corner nearest the space's origin corner.
    QRectF screenFromRoot(const QRectF& r) const;
    QRectF rootFromScreen(const QRectF& r) const;

    QPointF eventFromRoot(const QPointF& p) const;
    // Every posted pen event goes through here.
    QPointF rootFromEvent(const QPointF& p) const { return p + m_main.topLeft(); }
    // (x, Hm - y), as the pen mapping and the pointer position compute it.
    QPointF eventFromScreen(const QPointF& p) const;
    QPointF screenFromEvent(const QPointF& p) const;

private:
    QRectF m_main;
};

} // namespace lv
