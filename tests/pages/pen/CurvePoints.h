#pragma once

#include "prefs/MPenYGBezierPoint.h"

#include <memory>

// A point of a pressure curve, as fractions.
inline std::shared_ptr<MPenYGBezierPoint> curvePoint(double x, double y)
{
    auto point = std::make_shared<MPenYGBezierPoint>();
    point->x_scale = x;
    point->y_scale = y;
    return point;
}
