#pragma once

#include "linux/UinputFrames.h"

#include <linux/input.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

// The input_events the virtual devices are written, by device, as the encoder's and the sink's tests
// write them out by hand.

namespace lv::platform {

inline void PrintTo(const UinputWrite& w, std::ostream* os)
{
    static const char* const devices[] = {"pen", "mouse", "keyboard"};
    *os << '{' << devices[static_cast<int>(w.device)] << ' ' << w.type << ' ' << w.code << ' ' << w.value << '}';
}

} // namespace lv::platform

namespace lv::test {

using platform::UinputDevice;
using platform::UinputWrite;

inline UinputWrite P(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    return {UinputDevice::Pen, type, code, value};
}
inline UinputWrite M(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    return {UinputDevice::Mouse, type, code, value};
}
inline UinputWrite K(std::uint16_t code, std::int32_t value) { return {UinputDevice::Keyboard, EV_KEY, code, value}; }
inline const UinputWrite PSYN{UinputDevice::Pen, EV_SYN, SYN_REPORT, 0};
inline const UinputWrite MSYN{UinputDevice::Mouse, EV_SYN, SYN_REPORT, 0};
inline const UinputWrite KSYN{UinputDevice::Keyboard, EV_SYN, SYN_REPORT, 0};

// A pen frame at a position with a pressure; tilt as the engine's pen samples carry it, in degrees.
inline std::vector<UinputWrite> penAt(std::int32_t x, std::int32_t y, std::int32_t pressure, std::int32_t tiltX = 0,
                                      std::int32_t tiltY = 0)
{
    return {P(EV_ABS, ABS_X, x),          P(EV_ABS, ABS_Y, y),          P(EV_ABS, ABS_PRESSURE, pressure),
            P(EV_ABS, ABS_TILT_X, tiltX), P(EV_ABS, ABS_TILT_Y, tiltY), PSYN};
}

inline std::vector<UinputWrite> concat(std::initializer_list<std::vector<UinputWrite>> parts)
{
    std::vector<UinputWrite> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace lv::test
