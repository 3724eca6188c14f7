/*
 * Appends each posted event unless the test has set it refused.
 */
#include "platform/fake/RecordingEventSink.h"

namespace lv::platform {

bool RecordingEventSink::post(const SyntheticEvent& event)
{
    if (m_refused)
        return false;
    m_events.push_back(event);
    return true;
}

} // namespace lv::platform
