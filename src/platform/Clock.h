#pragma once

#include <chrono>

namespace lv::platform {

using Duration = std::chrono::nanoseconds;

// Seconds as the system speaks of them (0.2 s, 3.0 s) turned into a duration.
constexpr Duration seconds(double s)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(s));
}

// A monotonic clock: only differences between two readings mean anything.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Duration now() const = 0;
};

} // namespace lv::platform
