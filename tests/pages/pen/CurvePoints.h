#pragma once

#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGBezierPoint.h"

#include <QPointF>

#include <memory>

// A point of a pressure curve, as fractions.
inline std::shared_ptr<MPenYGBezierPoint> curvePoint(double x, double y)
{
    auto point = std::make_shared<MPenYGBezierPoint>();
    point->x_scale = x;
    point->y_scale = y;
    return point;
}

// A curve from (0, 0) to (1, 1) through control points at these fractions.
inline void setCurve(MPenYGBezier& bezier, QPointF ctrl1, QPointF ctrl2)
{
    bezier.start_point = curvePoint(0, 0);
    bezier.end_point = curvePoint(1, 1);
    bezier.ctrl_point1 = curvePoint(ctrl1.x(), ctrl1.y());
    bezier.ctrl_point2 = curvePoint(ctrl2.x(), ctrl2.y());
}
