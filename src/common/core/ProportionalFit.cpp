#include "common/core/ProportionalFit.h"

namespace lv {

QSizeF proportionalFit(double ratio, const QSizeF& bounds)
{
    if (ratio >= 1.0) {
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

} // namespace lv
