#pragma once

#include <cstdint>

namespace lv {

// What an express-key or pen-button function does (`mType` of MPrefKJJKeyModel). Settings files store
// the number; one this version does not name is kept as it is and does nothing.
enum class FunctionType : std::int64_t {
    Key = 0,
    Open = 1,
    // A keyboard shortcut the custom key dialog made.
    KeyAlt = 2,
    EraserToggle = 10,
    // The pen's move or drag step is left out while its button is down; nothing else happens.
    MovementWithheld = 20,
    DoubleClick = 21,
    RightClick = 22,
    MiddleClick = 23,
    Scroll = 24,
    None = 101,
};

// What a wheel group, and the turned direction it is copied into, does (`mType` of MPrefKJJWheel and
// MPrefKJJWheelModel): the function types, where 1 scrolls by the direction's lines.
enum class WheelFunctionType : std::int64_t {
    Key = 0,
    Scroll = 1,
    KeyAlt = 2,
    None = 101,
};

} // namespace lv
