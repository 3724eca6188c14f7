#pragma once

#include "common/core/Result.h"
#include "prefs/AffineTransform.h"

#include <QPointF>

#include <cstdint>
#include <span>

// The least-squares fit of a pen display's calibration from pairs of tablet and display points.
class CalibrationTools {
public:
    // The affine map that takes the first count tablet points nearest to their display points. Fails for
    // fewer than three pairs, a count beyond either list, points that are not finite, tablet points on
    // one line or all at one place, and a fit that is not finite or flattens the plane onto a line.
    static lv::Result<lv::AffineTransform> calculateAffineTransformFrom(std::span<const QPointF> tabletPoints,
                                                                        std::span<const QPointF> screenPoints,
                                                                        std::int32_t count);
};
