#pragma once

#include "common/core/ObjectMapper.h"

#include <QPointF>

// One point of the pressure curve, as fractions 0 to 1: input pressure (x) to output pressure (y).
class MPenYGBezierPoint : public lv::Mapped<MPenYGBezierPoint> {
public:
    static const lv::FieldTable& fields();

    double x_scale = 0;
    double y_scale = 0;

    QPointF aPoint() const { return {x_scale, y_scale}; }
};
