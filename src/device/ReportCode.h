#pragma once

#include <cstdint>

namespace lv {

// The first data byte of a pen or key report (`mCode`), copied into a pen sample's `mType`. A tablet
// may send other bytes; they pass through as they are and name no kind of report.
enum class ReportCode : std::uint8_t {
    // Pen samples: in range or touching, with no button, the lower or the upper button pressed.
    Hover = 0xA0,
    Touch = 0xA1,
    HoverLower = 0xA2,
    TouchLower = 0xA3,
    HoverUpper = 0xA4,
    TouchUpper = 0xA5,
    // The pen leaves proximity.
    Leave = 0xC0,
    // Key reports: the key code as a little-endian word, or as one byte.
    KeyWord = 0xF0,
    KeyByte = 0x42,
};

} // namespace lv
