#pragma once

#include "platform/EventSink.h"

#include <vector>

namespace lv::platform {

// Keeps every posted event in order; the pointer and the double-click interval are set by the test.
class RecordingEventSink final : public EventSink {
public:
    bool post(const SyntheticEvent& event) override;
    QPointF pointerLocationInRoot() const override { return m_pointer; }
    Duration doubleClickInterval() const override { return m_doubleClickInterval; }

    const std::vector<SyntheticEvent>& events() const { return m_events; }
    void clear() { m_events.clear(); }
    void setPointerLocationInRoot(QPointF pointer) { m_pointer = pointer; }
    void setDoubleClickInterval(Duration interval) { m_doubleClickInterval = interval; }
    // While refused, post() records nothing and fails.
    void setRefused(bool refused) { m_refused = refused; }

private:
    std::vector<SyntheticEvent> m_events;
    QPointF m_pointer;
    Duration m_doubleClickInterval = seconds(0.5);
    bool m_refused = false;
};

} // namespace lv::platform
