#pragma once

#include "platform/SyntheticEvent.h"

#include <QPointF>

#include <cstdint>

namespace lv::platform {

// One sample of the pen on the tablet as the input engine posts it: the pointer event of the left
// button a tablet point stands for, with the pen's values as they are rather than as numbered fields,
// so a sink that writes the pen itself reads them without looking them up. syntheticEventOf() gives
// the event a sink without that path posts.
struct TabletPoint {
    // kMouseMoved, kLeftMouseDragged, kLeftMouseDown or kLeftMouseUp.
    std::uint32_t type = EventType::kMouseMoved;
    // Event space.
    QPointF position;
    // Modifier flags, as SyntheticEvent::flags.
    std::uint64_t flags = 0;
    // 0 to 1; the value of both pressure fields, where the event carries them.
    double pressure = 0;
    // Each axis -1 to 1.
    double tiltX = 0;
    double tiltY = 0;
    // A drag's way from the sample before, each axis truncated towards zero.
    QPointF delta;
    // Which of the event's optional fields the sample fills.
    bool carriesPressure = false;      // kPressure
    bool carriesPointPressure = false; // kTabletPointPressure
    bool carriesButtons = false;       // kTabletPointButtons, 1: the left button
    bool carriesDelta = false;         // kDeltaX and kDeltaY

    bool operator==(const TabletPoint&) const = default;
};

// The event the sample stands for: the left button's, of subtype tablet point, click state 1, with
// the fields the sample carries and both tilts, appended in the order of their numbers.
SyntheticEvent syntheticEventOf(const TabletPoint& point);

} // namespace lv::platform
