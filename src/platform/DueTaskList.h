#pragma once

#include "platform/Scheduler.h"

#include <cstddef>
#include <map>
#include <optional>

namespace lv::platform {

// Tasks waiting for their due time: the earliest first, equal due times in the order they were added.
// Not synchronised; the queue that owns one guards it.
class DueTaskList {
public:
    // A valid handle lets the task be cancelled. A cancelled task keeps its place and does nothing when
    // taken, so its captured state is released where the queue runs tasks, outside the queue's lock.
    void add(Duration due, Task task, TimerHandle handle = {});
    // The due time of the earliest task, if any.
    std::optional<Duration> nextDue() const;
    // Removes and returns the earliest task; nextDue() must have returned a time.
    Task takeNext();
    // Tasks waiting that were not cancelled.
    std::size_t pendingCount() const;

private:
    struct Entry {
        Task task;
        TimerHandle handle;
    };

    // A multimap keeps equal keys in insertion order, which gives first-in first-out for equal due times.
    std::multimap<Duration, Entry> m_entries;
};

} // namespace lv::platform
