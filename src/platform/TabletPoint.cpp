/*
 * Turns a pen sample into the numbered-field event that a sink posts when it does not write the
 * pen itself.
 */
#include "platform/TabletPoint.h"

namespace lv::platform {

SyntheticEvent syntheticEventOf(const TabletPoint& point)
{
    SyntheticEvent event;
    event.type = point.type;
    event.position = point.position;
    event.mouseButton = kLeftButton;
    event.flags = point.flags;
    // In the order of their numbers, so each field is appended to the event's map, none moved.
    EventFields& fields = event.fields;
    // Click state, subtype and both tilts go on every event; pressure feeds kPressure and
    // kTabletPointPressure alike, each only when its own carries flag is set.
    fields[EventField::kClickState] = 1;
    if (point.carriesPressure)
        fields[EventField::kPressure] = point.pressure;
    if (point.carriesDelta) {
        fields[EventField::kDeltaX] = point.delta.x();
        fields[EventField::kDeltaY] = point.delta.y();
    }
    fields[EventField::kSubtype] = EventSubtype::kTabletPoint;
    if (point.carriesButtons)
        fields[EventField::kTabletPointButtons] = 1;
    if (point.carriesPointPressure)
        fields[EventField::kTabletPointPressure] = point.pressure;
    fields[EventField::kTabletTiltX] = point.tiltX;
    fields[EventField::kTabletTiltY] = point.tiltY;
    return event;
}

} // namespace lv::platform
