#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPenYGBezierPoint.h"

#include <memory>

// The cubic pressure curve from start to end with its two control points.
class MPenYGBezier : public lv::Mapped<MPenYGBezier> {
public:
    static const lv::FieldTable& fields();

    std::shared_ptr<MPenYGBezierPoint> start_point;
    std::shared_ptr<MPenYGBezierPoint> end_point;
    std::shared_ptr<MPenYGBezierPoint> ctrl_point1;
    std::shared_ptr<MPenYGBezierPoint> ctrl_point2;
};
