#pragma once

#include "platform/Scheduler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lv::platform {

// Tasks waiting for their due time: the earliest first, equal due times in the order they were added.
// Tasks due at once wait in a ring and timed ones in a heap, both of which keep their room once
// emptied, so a queue in steady use adds and takes tasks without allocating (a task whose captures
// fit std::function's own storage). Not synchronised; the queue that owns one guards it.
class DueTaskList {
public:
    // A valid handle lets the task be cancelled. A cancelled task keeps its place and does nothing when
    // taken, so its captured state is released where the queue runs tasks, outside the queue's lock.
    // The tag is handed back with the task: a scheduler running several queues on one thread tells
    // by it whose task it runs.
    void add(Duration due, Task task, TimerHandle handle = {}, std::uint32_t tag = 0);
    // A task due at `now`, the time it is added: after every task added before it for a time not later.
    // Every hand-over of an input report comes through here, so the common case is written out here.
    void addNow(Duration now, Task task, std::uint32_t tag = 0)
    {
        if (m_ringCount == m_ring.size())
            growRing();
        // A clock read before another thread added its task can be a little behind that task's: the ring
        // stays ordered by due time so it can be merged with the heap.
        if (m_ringCount > 0)
            now = std::max(now, m_ring[(m_ringHead + m_ringCount - 1) & m_ringMask].due);
        Entry& slot = m_ring[(m_ringHead + m_ringCount) & m_ringMask];
        slot.due = now;
        slot.order = m_nextOrder++;
        // A ring slot's task is empty once taken: swapping hands the new one over without a copy.
        slot.task.swap(task);
        slot.tag = tag;
        ++m_ringCount;
    }
    // The due time of the earliest task, if any.
    std::optional<Duration> nextDue() const;
    // Whether a task added now, at `time`, would run before every task waiting.
    bool wouldRunFirst(Duration time) const
    {
        return m_ringCount == 0 && (m_timed.empty() || m_timed.front().due > time);
    }
    // Removes and returns the earliest task; nextDue() must have returned a time.
    Task takeNext();
    Task takeNext(std::uint32_t& tag);
    // nextDue() and takeNext() in one step: moves the earliest task into `task` with its due time and
    // tag when one is due by `upTo`; false, changing nothing, when none is.
    bool takeNextDueBy(Duration upTo, Task& task, Duration& due, std::uint32_t& tag)
    {
        if (!ringGoesFirst())
            return takeTimedDueBy(upTo, task, due, tag);
        Entry& front = ringFront();
        if (front.due > upTo)
            return false;
        due = front.due;
        tag = front.tag;
        // The caller's task is empty (it lets each go after running it), so the slot is left empty.
        task.swap(front.task);
        m_ringHead = (m_ringHead + 1) & m_ringMask;
        --m_ringCount;
        return true;
    }
    // Tasks waiting that were not cancelled.
    std::size_t pendingCount() const;

private:
    struct Entry {
        Duration due{};
        std::uint64_t order = 0;
        Task task;
        TimerHandle handle;
        std::uint32_t tag = 0;
    };

    // The later of two entries is "less" to the heap algorithms, which keep the greatest at the front.
    static bool isLater(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
    bool ringGoesFirst() const { return m_ringCount > 0 && (m_timed.empty() || isLater(m_timed.front(), ringFront())); }
    bool takeTimedDueBy(Duration upTo, Task& task, Duration& due, std::uint32_t& tag);
    Entry& ringFront() { return m_ring[m_ringHead]; }
    const Entry& ringFront() const { return m_ring[m_ringHead]; }
    void growRing();

    std::uint64_t m_nextOrder = 0;
    // Tasks due at once, oldest first from m_ringHead, m_ringCount of them, wrapping around.
    std::vector<Entry> m_ring;
    std::size_t m_ringHead = 0;
    std::size_t m_ringCount = 0;
    // The ring's size less one: its size is a power of two, so positions wrap with this mask.
    std::size_t m_ringMask = 0;
    // Timed tasks as a heap on (due, order), earliest at the front.
    std::vector<Entry> m_timed;
};

} // namespace lv::platform
