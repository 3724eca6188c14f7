#pragma once

#include "platform/Clock.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace lv::platform {

using Task = std::function<void()>;

// Cancels a task that has not started yet. Copies share one task; a default handle holds none.
class TimerHandle {
public:
    TimerHandle() = default;
    static TimerHandle make() { return TimerHandle(std::make_shared<std::atomic<bool>>(false)); }

    void cancel() const
    {
        if (m_cancelled)
            m_cancelled->store(true);
    }
    bool isCancelled() const { return m_cancelled && m_cancelled->load(); }
    bool isValid() const { return m_cancelled != nullptr; }

    // Wraps a task so that it does nothing once this handle is cancelled.
    Task guard(Task task) const
    {
        return [flag = m_cancelled, task = std::move(task)] {
            if (!flag || !flag->load())
                task();
        };
    }

private:
    explicit TimerHandle(std::shared_ptr<std::atomic<bool>> flag) : m_cancelled(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> m_cancelled;
};

// A plain function call queued instead of a task: fn(argument).
using QueuedCall = void (*)(std::uint64_t argument);

// Tasks run one at a time, in the order they are due; equal due times keep the order of submission.
class TaskQueue {
public:
    virtual ~TaskQueue() = default;
    virtual void async(Task task) = 0;
    virtual TimerHandle asyncAfter(Duration delay, Task task) = 0;
    // fn(argument) in the place async() would give a task, for the hand-overs every input report makes:
    // no task object is made for it, and a queue may keep it apart from its list while nothing else is
    // due, which costs less than the list.
    virtual void asyncCall(QueuedCall fn, std::uint64_t argument)
    {
        async([fn, argument] { fn(argument); });
    }
};

// The main queue (the Qt main thread's event loop), named serial worker queues and one concurrent
// background queue. Every delay in the system goes through here, so tests can run it in virtual time.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual TaskQueue& mainQueue() = 0;
    // The serial queue with this label, created on first use; each has one worker thread.
    virtual TaskQueue& serialQueue(const QString& label) = 0;
    // Background work that may run alongside other background work.
    virtual TaskQueue& globalQueue() = 0;
    virtual bool isMainThread() const = 0;
};

} // namespace lv::platform
