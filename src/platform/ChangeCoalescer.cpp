/*
 * Debounces change notices. Each noteChange cancels the pending fire and schedules a new one after
 * m_settle, guarded by the life token, so only the last notice in a burst reaches the callback.
 */
#include "platform/ChangeCoalescer.h"

#include <utility>

namespace lv::platform {

ChangeCoalescer::ChangeCoalescer(TaskQueue& queue, Duration settle) : m_queue(queue), m_settle(settle) {}

void ChangeCoalescer::setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

void ChangeCoalescer::noteChange()
{
    m_pending.cancel();
    m_pending = m_queue.asyncAfter(m_settle, whileAlive(m_life.weak(this), [](ChangeCoalescer& self) { self.fire(); }));
}

void ChangeCoalescer::fire()
{
    m_pending = {};
    if (m_callback)
        m_callback();
}

} // namespace lv::platform
