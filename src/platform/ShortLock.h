#pragma once

#include <atomic>
#include <thread>

namespace lv::platform {

// A lock for state that every input report reads or writes for a few instructions: a copy into a slot,
// a look-up in a small table. Uncontended, as it nearly always is, taking and leaving it is an atomic
// exchange and a store where a std::mutex costs some fifty instructions more; a thread that finds it
// held yields until it is free, so it is never held across a call that waits (a rare allocation or log
// line is fine). Usable with std::lock_guard.
class ShortLock {
public:
    // The free lock's exchange stays small enough to be inlined where the lock is taken; the wait is
    // out of line.
    void lock() noexcept
    {
        if (m_held.exchange(true, std::memory_order_acquire))
            waitAndLock();
    }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    [[gnu::noinline]] void waitAndLock() noexcept
    {
        do {
            while (m_held.load(std::memory_order_relaxed))
                std::this_thread::yield();
        } while (m_held.exchange(true, std::memory_order_acquire));
    }

    std::atomic<bool> m_held{false};
};

// The same for state whose holder calls on into functions that take the lock again on its thread.
class RecursiveShortLock {
public:
    void lock() noexcept
    {
        const std::thread::id self = std::this_thread::get_id();
        // Only this thread ever stores its own id, so reading it back here needs no order.
        if (m_owner.load(std::memory_order_relaxed) == self) {
            ++m_depth;
            return;
        }
        m_lock.lock();
        m_owner.store(self, std::memory_order_relaxed);
        m_depth = 1;
    }
    void unlock() noexcept
    {
        if (--m_depth > 0)
            return;
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        m_lock.unlock();
    }

private:
    ShortLock m_lock;
    std::atomic<std::thread::id> m_owner{};
    // Held by the owner only.
    unsigned m_depth = 0;
};

} // namespace lv::platform
