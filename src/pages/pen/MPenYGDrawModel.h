#pragma once

#include <QColor>
#include <QPointF>

// One straight segment of a stroke on the pressure test pad, in the pad's coordinates (origin bottom-left).
struct MPenYGDrawModel {
    double lineWidth = 0;
    QColor lineColor;
    // The pressure of the event that ended the segment, 0 to 1.
    double mPress = 0;
    // A pen's pressure has passed the pressure curve already, on its way from the tablet to the desktop; a
    // mouse's full pressure has not.
    bool pressHasCurve = false;
    QPointF startPoint;
    QPointF endPoint;
};
