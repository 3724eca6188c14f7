#pragma once

#include "platform/EventSink.h"

#include <cstdio>

namespace lv::platform {

// Writes each event as one line instead of posting it, so the road from tablet to desktop can be
// watched where no virtual input device can be made. A line holds the seconds since the sink was made,
// the event's name, its position in event space when it has one, and the fields that matter:
//   "1.250 left-dragged x=1400.0 y=800.0 pressure=0.375 tilt=0.222,-0.111 click=1"
//   "2.010 key-down code=6 flags=0x40000"
class LoggingEventSink final : public EventSink {
public:
    // `out` stays open for the sink's lifetime; each line is flushed as it is written.
    LoggingEventSink(std::FILE* out, const Clock& clock);

    // False when the line could not be written.
    bool post(const SyntheticEvent& event) override;
    QPointF pointerLocationInRoot() const override { return m_pointer; }
    Duration doubleClickInterval() const override { return seconds(0.5); }

    void setPointerLocationInRoot(QPointF pointer) { m_pointer = pointer; }

private:
    std::FILE* m_out;
    const Clock& m_clock;
    Duration m_start;
    QPointF m_pointer;
};

} // namespace lv::platform
