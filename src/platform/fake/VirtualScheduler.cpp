/*
 * Runs every queue's tasks on the calling thread from one due-time list. advanceTo() takes tasks
 * out in order, moves the clock to each one's due time and sets the worker flag from its tag. The
 * clock only reads the scheduler's time, so time moves only inside advanceTo().
 */
#include "platform/fake/VirtualScheduler.h"

#include "platform/PlatformLog.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

namespace lv::platform {

class VirtualScheduler::VirtualClock final : public Clock {
public:
    explicit VirtualClock(const VirtualScheduler& scheduler) : m_scheduler(scheduler) {}
    Duration now() const override { return m_scheduler.now(); }

private:
    const VirtualScheduler& m_scheduler;
};

class VirtualScheduler::VirtualQueue final : public TaskQueue {
public:
    VirtualQueue(VirtualScheduler& scheduler, bool onWorker) : m_scheduler(scheduler), m_onWorker(onWorker) {}

    void async(Task task) override { m_scheduler.m_tasks.addNow(m_scheduler.m_now, std::move(task), tag()); }

    void asyncCall(QueuedCall fn, std::uint64_t argument) override
    {
        // The slot is used only from the main queue, only while empty, and only when the call
        // would run before everything in the list anyway, so order is kept; otherwise the call
        // goes through TaskQueue::asyncCall.
        if (m_onWorker || m_scheduler.m_call.fn || !m_scheduler.m_tasks.wouldRunFirst(m_scheduler.m_now)) {
            TaskQueue::asyncCall(fn, argument);
            return;
        }
        m_scheduler.m_call = {fn, argument};
    }

    TimerHandle asyncAfter(Duration delay, Task task) override
    {
        TimerHandle handle = TimerHandle::make();
        // A negative delay counts as zero, so the task is due now rather than in the past.
        m_scheduler.m_tasks.add(m_scheduler.now() + std::max(delay, Duration::zero()), std::move(task), handle, tag());
        return handle;
    }

private:
    // The queue's kind travels with the task so isMainThread() answers as the real threads would.
    std::uint32_t tag() const { return m_onWorker ? kWorkerTag : kMainTag; }

    VirtualScheduler& m_scheduler;
    const bool m_onWorker;
};

VirtualScheduler::VirtualScheduler()
    : m_clock(std::make_unique<VirtualClock>(*this))
    , m_main(std::make_unique<VirtualQueue>(*this, false))
    , m_global(std::make_unique<VirtualQueue>(*this, true))
{
}

VirtualScheduler::~VirtualScheduler() = default;

TaskQueue& VirtualScheduler::mainQueue() { return *m_main; }

TaskQueue& VirtualScheduler::serialQueue(const QString& label)
{
    std::unique_ptr<VirtualQueue>& queue = m_serial[label];
    if (!queue)
        queue = std::make_unique<VirtualQueue>(*this, true);
    return *queue;
}

TaskQueue& VirtualScheduler::globalQueue() { return *m_global; }

bool VirtualScheduler::isMainThread() const { return !m_onWorker; }

void VirtualScheduler::runUntilIdle() { advanceTo(m_now); }

void VirtualScheduler::advance(Duration by)
{
    if (by < Duration::zero())
        qCWarning(lvPlatform, "virtual time cannot go back; advancing by zero");
    advanceTo(m_now + std::max(by, Duration::zero()));
}

void VirtualScheduler::advanceTo(Duration time)
{
    const Duration target = std::max(m_now, time);
    Task task;
    Duration due{};
    std::uint32_t tag = kMainTag;
    for (;;) {
        // A waiting call was posted when it would have run first, and everything in the list after it.
        if (m_call.fn) {
            const WaitingCall call = std::exchange(m_call, {});
            const bool outer = m_onWorker;
            // The waiting call came from the main queue, so it runs as main even when advanceTo()
            // was called from within a worker task.
            m_onWorker = false;
            call.fn(call.argument);
            m_onWorker = outer;
            continue;
        }
        if (!m_tasks.takeNextDueBy(target, task, due, tag))
            break;
        // The clock never goes back: a task due earlier than now runs with the time unchanged.
        m_now = std::max(m_now, due);
        const bool outer = m_onWorker;
        m_onWorker = tag == kWorkerTag;
        task();
        m_onWorker = outer;
        // What the task captured goes before the next one runs.
        task = nullptr;
    }
    // Ends at the target even when no task fell due then; a target in the past leaves the time
    // where it was.
    m_now = target;
}

std::size_t VirtualScheduler::pendingCount() const { return m_tasks.pendingCount() + (m_call.fn ? 1 : 0); }

Clock& VirtualScheduler::clock() { return *m_clock; }

Duration VirtualScheduler::now() const { return m_now; }

} // namespace lv::platform
