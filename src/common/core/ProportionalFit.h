#pragma once

#include <QSizeF>

namespace lv {

// The largest size of the proportions `ratio` (width / height, positive) within `bounds`: a wide ratio (1 or more)
// takes the whole width unless that makes it too high, a narrow one the whole height unless that makes it too wide.
QSizeF proportionalFit(double ratio, const QSizeF& bounds);

} // namespace lv
