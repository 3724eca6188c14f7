#pragma once

#include "platform/Scheduler.h"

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
    void addNow(Duration now, Task task, std::uint32_t tag = 0);
    // The due time of the earliest task, if any.
    std::optional<Duration> nextDue() const;
    // Removes and returns the earliest task; nextDue() must have returned a time.
    Task takeNext();
    Task takeNext(std::uint32_t& tag);
    // nextDue() and takeNext() in one step: moves the earliest task into `task` with its due time and
    // tag when one is due by `upTo`; false, changing nothing, when none is.
    bool takeNextDueBy(Duration upTo, Task& task, Duration& due, std::uint32_t& tag);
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

    static bool isLater(const Entry& a, const Entry& b);
    bool ringGoesFirst() const;
    Entry& ringFront() { return m_ring[m_ringHead]; }
    const Entry& ringFront() const { return m_ring[m_ringHead]; }
    void growRing();

    std::uint64_t m_nextOrder = 0;
    // Tasks due at once, oldest first from m_ringHead, m_ringCount of them, wrapping around.
    std::vector<Entry> m_ring;
    std::size_t m_ringHead = 0;
    std::size_t m_ringCount = 0;
    // Timed tasks as a heap on (due, order), earliest at the front.
    std::vector<Entry> m_timed;
};

} // namespace lv::platform
