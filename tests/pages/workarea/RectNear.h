#pragma once

#include "common/core/GeometryPrinters.h"

#include <QRectF>

#include <gtest/gtest.h>

#include <cmath>

namespace lv::test {

// Rectangles equal within `tolerance` in each of origin and size, for areas computed through divisions.
inline ::testing::AssertionResult rectNear(const QRectF& actual, const QRectF& expected, double tolerance = 1e-3)
{
    if (std::abs(actual.x() - expected.x()) <= tolerance && std::abs(actual.y() - expected.y()) <= tolerance
        && std::abs(actual.width() - expected.width()) <= tolerance
        && std::abs(actual.height() - expected.height()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not "
                                         << ::testing::PrintToString(expected);
}

} // namespace lv::test
