#pragma once

#include <QSizeF>

#include <optional>

namespace lv {

// The largest size of the proportions `ratio` (width / height, positive) within `bounds`: a wide ratio (1 or more)
// takes the whole width unless that makes it too high, a narrow one the whole height unless that makes it too wide.
QSizeF proportionalFit(double ratio, const QSizeF& bounds);

// 100·width/height truncated towards zero, the precision at which two proportions count as equal; none when it is
// no number or does not fit an int.
std::optional<int> truncatedPercent(double width, double height);

} // namespace lv
