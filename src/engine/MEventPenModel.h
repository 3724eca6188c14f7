#pragma once

#include "device/ReportCode.h"

#include <QPointF>

#include <cstdint>

// One mapped pen sample: where the pen is in event space (origin top-left of the main display, y
// down), how hard it presses (0 to 1, after the curve) and how it leans (-1 to 1 on each axis).
class MEventPenModel {
public:
    // The report code of the sample.
    lv::ReportCode mType{};
    QPointF mPoint;
    double mPress = 0;
    double mTilt_x = 0;
    double mTilt_y = 0;
};
