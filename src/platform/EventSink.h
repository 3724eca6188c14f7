#pragma once

#include "platform/Clock.h"
#include "platform/SyntheticEvent.h"
#include "platform/TabletPoint.h"

#include <QPointF>

namespace lv::platform {

// Where synthetic input goes: the desktop's input stream, or a recording in tests. Main thread.
class EventSink {
public:
    virtual ~EventSink() = default;
    // False when the system refused the event (no access to synthetic input).
    virtual bool post(const SyntheticEvent& event) = 0;
    // A pen sample; false as post(). Posts the event the sample stands for unless the sink writes the
    // pen itself.
    virtual bool postTabletPoint(const TabletPoint& point) { return post(syntheticEventOf(point)); }
    // The pointer's position in root-window pixels.
    virtual QPointF pointerLocationInRoot() const = 0;
    // Two presses closer in time than this (inclusive) make a double click.
    virtual Duration doubleClickInterval() const = 0;
};

} // namespace lv::platform
