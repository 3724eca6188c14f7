#pragma once

#include "platform/EventFields.h"

#include <QPointF>

#include <cstdint>

namespace lv::platform {

// Event types of the synthetic event vocabulary the input engine speaks.
namespace EventType {
constexpr std::uint32_t kLeftMouseDown = 1;
constexpr std::uint32_t kLeftMouseUp = 2;
constexpr std::uint32_t kRightMouseDown = 3;
constexpr std::uint32_t kRightMouseUp = 4;
constexpr std::uint32_t kMouseMoved = 5;
constexpr std::uint32_t kLeftMouseDragged = 6;
constexpr std::uint32_t kKeyDown = 10;
constexpr std::uint32_t kKeyUp = 11;
constexpr std::uint32_t kScrollWheel = 22;
constexpr std::uint32_t kTabletProximity = 24;
constexpr std::uint32_t kOtherMouseDown = 25;
constexpr std::uint32_t kOtherMouseUp = 26;
} // namespace EventType

// The numbered fields an event may carry.
namespace EventField {
constexpr std::uint32_t kClickState = 1;
constexpr std::uint32_t kPressure = 2;
constexpr std::uint32_t kDeltaX = 4;
constexpr std::uint32_t kDeltaY = 5;
// EventSubtype.
constexpr std::uint32_t kSubtype = 7;
constexpr std::uint32_t kTabletPointButtons = 18;
constexpr std::uint32_t kTabletPointPressure = 19;
constexpr std::uint32_t kTabletTiltX = 20;
constexpr std::uint32_t kTabletTiltY = 21;
constexpr std::uint32_t kProximityCapabilityMask = 36;
constexpr std::uint32_t kProximityPointerType = 37;
constexpr std::uint32_t kProximityEnter = 38;
} // namespace EventField

// Values of EventField::kSubtype.
namespace EventSubtype {
constexpr double kTabletPoint = 1;
constexpr double kTabletProximity = 2;
} // namespace EventSubtype

constexpr std::int32_t kLeftButton = 0;
constexpr std::int32_t kRightButton = 1;
constexpr std::int32_t kMiddleButton = 2;

// One synthetic input event. Positions are in event space (origin top-left of the main display, y
// down); key codes use the numbering of the key tables; flags are modifier flags (0x20000 Shift,
// 0x40000 Control, 0x80000 Alt, 0x100000 Meta; 0x100 none).
struct SyntheticEvent {
    std::uint32_t type = 0;
    QPointF position;
    std::int32_t mouseButton = kLeftButton;
    std::int32_t keyCode = 0;
    // Lines of a scroll-wheel event.
    std::int32_t scrollLines = 0;
    // 0: left as the event was created, no modifiers.
    std::uint64_t flags = 0;
    EventFields fields;

    bool operator==(const SyntheticEvent&) const = default;
};

} // namespace lv::platform
