#include "platform/LifeToken.h"

#include <atomic>
#include <thread>

namespace lv::platform {

LifeToken::~LifeToken()
{
    const std::weak_ptr<const void> life = m_life;
    m_life.reset();
    // Every strong hold left is a call inside the owner; the ones on other threads are waited for.
    const long here = RunningCall::countOnThisThread(life);
    while (life.use_count() > here)
        std::this_thread::yield();
    // What those calls wrote is seen before the owner's members go.
    std::atomic_thread_fence(std::memory_order_acquire);
}

thread_local constinit const RunningCall* RunningCall::s_innermost = nullptr;

long RunningCall::countOnThisThread(const std::weak_ptr<const void>& life)
{
    long count = 0;
    for (const RunningCall* call = s_innermost; call; call = call->m_outer) {
        if (call->m_holds(call->m_hold, life))
            ++count;
    }
    return count;
}

} // namespace lv::platform
