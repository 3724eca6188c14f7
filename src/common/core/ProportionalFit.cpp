/*
 * Fits a ratio into bounds and reduces a proportion to a whole percentage.
 */
#include "common/core/ProportionalFit.h"

#include <limits>

namespace lv {

QSizeF proportionalFit(double ratio, const QSizeF& bounds)
{
    if (ratio >= 1.0) {
        // Ratio 2 in 100×80: height 50 fits, giving 100×50. In 100×40 the height would be 50, so
        // the result is 80×40.
        const double height = bounds.width() / ratio;
        if (height > bounds.height())
            return {ratio * bounds.height(), bounds.height()};
        return {bounds.width(), height};
    }
    const double width = ratio * bounds.height();
    if (width > bounds.width())
        return {bounds.width(), bounds.width() / ratio};
    return {width, bounds.height()};
}

std::optional<int> truncatedPercent(double width, double height)
{
    const double percent = 100.0 * width / height;
    const double below = double(std::numeric_limits<int>::min()) - 1.0;
    const double above = double(std::numeric_limits<int>::max()) + 1.0;
    // NaN fails both tests, as do infinities from a zero height; the open bounds let anything that
    // truncates into int range through.
    if (!(percent > below && percent < above))
        return std::nullopt;
    return int(percent);
}

} // namespace lv
