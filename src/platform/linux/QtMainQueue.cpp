#include "platform/linux/QtMainQueue.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <utility>

namespace lv::platform {

QtMainQueue::QtMainQueue()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.callOnTimeout([this] { runTurn(); });
}

void QtMainQueue::async(Task task) { add(m_clock.now(), std::move(task), {}); }

TimerHandle QtMainQueue::asyncAfter(Duration delay, Task task)
{
    TimerHandle handle = TimerHandle::make();
    add(m_clock.now() + std::max(delay, Duration::zero()), std::move(task), handle);
    return handle;
}

bool QtMainQueue::isOwnThread() const { return QThread::currentThread() == m_timer.thread(); }

void QtMainQueue::add(Duration due, Task task, TimerHandle handle)
{
    std::lock_guard lock(m_mutex);
    m_tasks.add(due, std::move(task), std::move(handle));
    requestTurnLocked();
}

void QtMainQueue::requestTurnLocked()
{
    if (m_turnRequested)
        return;
    m_turnRequested = true;
    // Queued to the timer, so a turn still waiting when the queue goes away is discarded with it.
    QMetaObject::invokeMethod(&m_timer, [this] { runTurn(); }, Qt::QueuedConnection);
}

void QtMainQueue::runTurn()
{
    Task task;
    {
        std::lock_guard lock(m_mutex);
        m_turnRequested = false;
        const std::optional<Duration> due = m_tasks.nextDue();
        if (due && *due <= m_clock.now())
            task = m_tasks.takeNext();
    }
    if (task)
        task();
    // Captured state goes before the lock is taken again: its destructor may post to this queue.
    task = nullptr;

    std::lock_guard lock(m_mutex);
    const std::optional<Duration> due = m_tasks.nextDue();
    if (!due) {
        m_timer.stop();
        return;
    }
    const Duration wait = *due - m_clock.now();
    if (wait <= Duration::zero())
        requestTurnLocked();
    else
        m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
}

} // namespace lv::platform
