#pragma once

#include "platform/LifeToken.h"
#include "platform/Scheduler.h"

#include <functional>

namespace lv::platform {

// Turns a burst of change notices into one call: every notice restarts a short wait, and the callback
// runs on the queue once no notice came for that long. One hot-plug makes the window system send
// several notices, spread over a few turns of the event loop.
class ChangeCoalescer {
public:
    static constexpr Duration settleTime = seconds(0.25);

    explicit ChangeCoalescer(TaskQueue& queue, Duration settle = settleTime);
    ChangeCoalescer(const ChangeCoalescer&) = delete;
    ChangeCoalescer& operator=(const ChangeCoalescer&) = delete;

    void setCallback(std::function<void()> callback);
    void noteChange();

private:
    void fire();

    TaskQueue& m_queue;
    const Duration m_settle;
    std::function<void()> m_callback;
    TimerHandle m_pending;
    LifeToken m_life;
};

} // namespace lv::platform
