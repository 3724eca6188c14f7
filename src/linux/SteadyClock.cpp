/*
 * Monotonic time as a Duration; only the difference between two readings means anything.
 */
#include "linux/SteadyClock.h"

namespace lv::platform {

Duration SteadyClock::now() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace lv::platform
