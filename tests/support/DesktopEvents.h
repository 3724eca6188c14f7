#pragma once

#include "platform/EventSink.h"
#include "platform/TabletPoint.h"
#include "platform/fake/RecordingEventSink.h"

#include <gmock/gmock.h>

#include <QPointF>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

// What the desktop is sent, by name: the events the input engine posts for each thing the pen, its
// buttons and the tablet's keys do, built field by field from the event sink's own names. One test
// (PostedEventNumbers) pins these against the numbers written out by hand.

namespace lv::platform {

// An event as a failed expectation shows it: its type and fields by name.
inline void PrintTo(const SyntheticEvent& e, std::ostream* os)
{
    static const std::pair<std::uint32_t, const char*> types[] = {
        {EventType::kLeftMouseDown, "left-down"},   {EventType::kLeftMouseUp, "left-up"},
        {EventType::kRightMouseDown, "right-down"}, {EventType::kRightMouseUp, "right-up"},
        {EventType::kMouseMoved, "moved"},          {EventType::kLeftMouseDragged, "left-dragged"},
        {EventType::kKeyDown, "key-down"},          {EventType::kKeyUp, "key-up"},
        {EventType::kScrollWheel, "scroll"},        {EventType::kTabletProximity, "tablet-proximity"},
        {EventType::kOtherMouseDown, "other-down"}, {EventType::kOtherMouseUp, "other-up"},
    };
    static const std::pair<std::uint32_t, const char*> fields[] = {
        {EventField::kClickState, "click-state"},
        {EventField::kPressure, "pressure"},
        {EventField::kDeltaX, "delta-x"},
        {EventField::kDeltaY, "delta-y"},
        {EventField::kSubtype, "subtype"},
        {EventField::kTabletPointButtons, "buttons"},
        {EventField::kTabletPointPressure, "tablet-pressure"},
        {EventField::kTabletTiltX, "tilt-x"},
        {EventField::kTabletTiltY, "tilt-y"},
        {EventField::kProximityCapabilityMask, "capabilities"},
        {EventField::kProximityPointerType, "pointer-type"},
        {EventField::kProximityEnter, "entering"},
    };
    const auto nameOf = [](const auto& table, std::uint32_t number) -> const char* {
        for (const auto& [known, name] : table) {
            if (known == number)
                return name;
        }
        return nullptr;
    };
    if (const char* name = nameOf(types, e.type))
        *os << name;
    else
        *os << "type " << e.type;
    *os << " at (" << e.position.x() << ", " << e.position.y() << ") button " << e.mouseButton << " key " << e.keyCode
        << " lines " << e.scrollLines << " flags 0x" << std::hex << e.flags << std::dec;
    for (const auto& [field, value] : e.fields) {
        if (const char* name = nameOf(fields, field))
            *os << " " << name << "=" << value;
        else
            *os << " field " << field << "=" << value;
    }
}

} // namespace lv::platform

namespace lv::test {

using platform::SyntheticEvent;
namespace EventType = platform::EventType;
namespace EventField = platform::EventField;

// Modifier flags of key and mouse events.
inline constexpr std::uint64_t kNoModifiers = 0x100;
inline constexpr std::uint64_t kShift = 0x20000;
inline constexpr std::uint64_t kControl = 0x40000;
inline constexpr std::uint64_t kAlt = 0x80000;
inline constexpr std::uint64_t kMeta = 0x100000;

// Values of the pen's own fields.
inline constexpr double kSubtypeTabletPoint = 1;
inline constexpr double kSubtypeTabletProximity = 2;
inline constexpr double kPenPointer = 1;
inline constexpr double kPenCapabilities = 6087;

// Keys by the numbering of the key tables.
inline constexpr std::int32_t kKeyA = 0;
inline constexpr std::int32_t kKeyS = 1;
inline constexpr std::int32_t kKeyD = 2;
inline constexpr std::int32_t kKeyF = 3;
inline constexpr std::int32_t kKeyH = 4;
inline constexpr std::int32_t kKeyG = 5;
inline constexpr std::int32_t kKeyZ = 6;
inline constexpr std::int32_t kKeyB = 11;
inline constexpr std::int32_t kKeyE = 14;
inline constexpr std::int32_t kKeyMeta = 55;
inline constexpr std::int32_t kKeyShift = 56;
inline constexpr std::int32_t kKeyAlt = 58;
inline constexpr std::int32_t kKeyControl = 59;

inline SyntheticEvent eventAt(std::uint32_t type, QPointF at, platform::EventFields fields = {})
{
    SyntheticEvent e;
    e.type = type;
    e.position = at;
    e.fields = std::move(fields);
    return e;
}

inline SyntheticEvent withModifiers(SyntheticEvent e, std::uint64_t flags)
{
    e.flags = flags;
    return e;
}

// The lean a pen event carries, each axis -1 to 1.
inline SyntheticEvent withTilt(SyntheticEvent e, double x, double y)
{
    e.fields[EventField::kTabletTiltX] = x;
    e.fields[EventField::kTabletTiltY] = y;
    return e;
}

// The pen comes into range: the tablet's proximity event, then the pointer's.
inline std::vector<SyntheticEvent> proximityIn(QPointF at)
{
    const platform::EventFields proximity = {{EventField::kProximityEnter, 1},
                                             {EventField::kProximityPointerType, kPenPointer},
                                             {EventField::kProximityCapabilityMask, kPenCapabilities}};
    SyntheticEvent pointer = eventAt(EventType::kMouseMoved, at, proximity);
    pointer.fields[EventField::kSubtype] = kSubtypeTabletProximity;
    return {eventAt(EventType::kTabletProximity, at, proximity), pointer};
}

// The pen goes out of range: the pointer's proximity event, then the tablet's.
inline std::vector<SyntheticEvent> proximityOut(QPointF at)
{
    std::vector<SyntheticEvent> events = proximityIn(at);
    for (SyntheticEvent& e : events)
        e.fields[EventField::kProximityEnter] = 0;
    return {events[1], events[0]};
}

// A pen event at a point of the stroke, upright and without modifiers.
inline SyntheticEvent penEvent(std::uint32_t type, QPointF at)
{
    return withModifiers(
        withTilt(eventAt(type, at, {{EventField::kSubtype, kSubtypeTabletPoint}, {EventField::kClickState, 1}}), 0, 0),
        kNoModifiers);
}

inline SyntheticEvent moved(QPointF at) { return penEvent(EventType::kMouseMoved, at); }

inline SyntheticEvent leftDown(QPointF at, double pressure = 1)
{
    SyntheticEvent e = penEvent(EventType::kLeftMouseDown, at);
    e.fields[EventField::kTabletPointButtons] = 1;
    e.fields[EventField::kPressure] = pressure;
    return e;
}

// `delta` is the way from the sample before, each axis truncated towards zero.
inline SyntheticEvent leftDragged(QPointF at, QPointF delta, double pressure = 1)
{
    SyntheticEvent e = leftDown(at, pressure);
    e.type = EventType::kLeftMouseDragged;
    e.fields[EventField::kDeltaX] = delta.x();
    e.fields[EventField::kDeltaY] = delta.y();
    e.fields[EventField::kTabletPointPressure] = pressure;
    return e;
}

inline SyntheticEvent leftUp(QPointF at)
{
    SyntheticEvent e = penEvent(EventType::kLeftMouseUp, at);
    e.fields[EventField::kTabletPointButtons] = 1;
    return e;
}

// A pen sample as the engine makes it for an event type: a touch carries its pressure and the
// buttons, a drag the tablet pressure as well (and its deltas, withDelta), a lift the buttons.
inline platform::TabletPoint penSample(std::uint32_t type, QPointF at, double pressure = 0, double tiltX = 0,
                                       double tiltY = 0, std::uint64_t flags = kNoModifiers)
{
    platform::TabletPoint point;
    point.type = type;
    point.position = at;
    point.flags = flags;
    point.pressure = pressure;
    point.tiltX = tiltX;
    point.tiltY = tiltY;
    point.carriesPressure = type == EventType::kLeftMouseDown || type == EventType::kLeftMouseDragged;
    point.carriesPointPressure = type == EventType::kLeftMouseDragged;
    point.carriesButtons = type != EventType::kMouseMoved;
    return point;
}

inline platform::TabletPoint withDelta(platform::TabletPoint point, QPointF delta)
{
    point.carriesDelta = true;
    point.delta = delta;
    return point;
}

// A click of another mouse button, as a pen-button function makes it.
inline SyntheticEvent buttonEvent(std::uint32_t type, QPointF at, std::int32_t button)
{
    SyntheticEvent e = eventAt(type, at);
    e.mouseButton = button;
    return e;
}
inline SyntheticEvent rightDown(QPointF at)
{
    return buttonEvent(EventType::kRightMouseDown, at, platform::kRightButton);
}
inline SyntheticEvent rightUp(QPointF at) { return buttonEvent(EventType::kRightMouseUp, at, platform::kRightButton); }
inline SyntheticEvent middleDown(QPointF at)
{
    return buttonEvent(EventType::kOtherMouseDown, at, platform::kMiddleButton);
}
inline SyntheticEvent middleUp(QPointF at)
{
    return buttonEvent(EventType::kOtherMouseUp, at, platform::kMiddleButton);
}

// The four events of a double click of the left button.
inline std::vector<SyntheticEvent> doubleClick(QPointF at)
{
    return {eventAt(EventType::kLeftMouseDown, at, {{EventField::kPressure, 1}}),
            eventAt(EventType::kLeftMouseUp, at, {{EventField::kPressure, 0}}),
            eventAt(EventType::kLeftMouseDown, at, {{EventField::kClickState, 2}, {EventField::kPressure, 1}}),
            eventAt(EventType::kLeftMouseUp, at, {{EventField::kClickState, 2}, {EventField::kPressure, 0}})};
}

inline SyntheticEvent keyDown(std::int32_t keyCode, std::uint64_t flags = kNoModifiers)
{
    SyntheticEvent e;
    e.type = EventType::kKeyDown;
    e.keyCode = keyCode;
    e.flags = flags;
    return e;
}

inline SyntheticEvent keyUp(std::int32_t keyCode)
{
    SyntheticEvent e = keyDown(keyCode);
    e.type = EventType::kKeyUp;
    return e;
}

inline SyntheticEvent scroll(std::int32_t lines)
{
    SyntheticEvent e;
    e.type = EventType::kScrollWheel;
    e.scrollLines = lines;
    return e;
}

inline std::vector<SyntheticEvent> concat(std::initializer_list<std::vector<SyntheticEvent>> parts)
{
    std::vector<SyntheticEvent> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the sink recorded since the last call.
inline std::vector<SyntheticEvent> takeEvents(platform::RecordingEventSink& sink)
{
    std::vector<SyntheticEvent> events = sink.events();
    sink.clear();
    return events;
}

// Pointwise(SameEventNear(), expected): the same event, but positions and field values computed another
// way may differ in their last bits.
MATCHER(SameEventNear, "")
{
    const auto& [posted, expected] = arg;
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9; };
    if (posted.type != expected.type || posted.mouseButton != expected.mouseButton || posted.keyCode != expected.keyCode
        || posted.scrollLines != expected.scrollLines || posted.flags != expected.flags
        || posted.fields.size() != expected.fields.size() || !near(posted.position.x(), expected.position.x())
        || !near(posted.position.y(), expected.position.y()))
        return false;
    for (const auto& [field, value] : expected.fields) {
        const auto found = posted.fields.find(field);
        if (found == posted.fields.end() || !near(found->second, value))
            return false;
    }
    return true;
}

} // namespace lv::test
