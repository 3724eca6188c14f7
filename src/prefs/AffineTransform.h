#pragma once

#include <QPointF>

namespace lv {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty: a pen display's calibration from raw tablet units to
// points of the display, y' upward from its bottom edge.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    QPointF map(QPointF point) const
    {
        return {a * point.x() + c * point.y() + tx, b * point.x() + d * point.y() + ty};
    }
};

} // namespace lv
