#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace lv {

// What a layer-backed view of the other platform drew by itself: a background, a border and round
// corners. An invalid colour draws nothing.
struct LayerLook {
    QColor backgroundColor;
    QColor borderColor;
    double borderWidth = 0;
    double cornerRadius = 0;

    // Fills and strokes `rect`; the border lies inside it, as a layer's border does.
    void paint(QPainter& painter, const QRectF& rect) const;
    // Clips later drawing to the rounded rectangle (content clipped to the corners).
    void clip(QPainter& painter, const QRectF& rect) const;
};

} // namespace lv
