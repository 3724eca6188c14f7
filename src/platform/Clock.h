#pragma once

#include <chrono>

namespace lv::platform {

using Duration = std::chrono::nanoseconds;

// Seconds as the system speaks of them (0.2 s, 3.0 s) turned into a duration. Rounded, not truncated:
// 1.9 s is 1899999999.99... ns in binary, and 1.9 s + 0.1 s must still be 2.0 s.
constexpr Duration seconds(double s) { return std::chrono::round<Duration>(std::chrono::duration<double>(s)); }

// A monotonic clock: only differences between two readings mean anything.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Duration now() const = 0;
};

} // namespace lv::platform
