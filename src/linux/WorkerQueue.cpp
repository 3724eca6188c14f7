#include "linux/WorkerQueue.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace lv::platform {
namespace {

// A time read from SteadyClock as the time point the condition variable waits for.
std::chrono::steady_clock::time_point steadyTime(Duration time)
{
    using std::chrono::steady_clock;
    return steady_clock::time_point(std::chrono::duration_cast<steady_clock::duration>(time));
}

// Shows the queue's label in debuggers and process listings; the kernel keeps 15 bytes.
void nameThisThread(const QString& label) { pthread_setname_np(pthread_self(), label.toUtf8().left(15).constData()); }

} // namespace

WorkerQueue::WorkerQueue(const QString& label, int threadCount)
{
    m_threads.reserve(std::max(threadCount, 1));
    for (int i = 0; i < std::max(threadCount, 1); ++i)
        m_threads.emplace_back([this, label] { work(label); });
}

WorkerQueue::~WorkerQueue()
{
    requestStop();
    join();
}

void WorkerQueue::async(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.addNow(m_clock.now(), std::move(task));
    }
    m_changed.notify_one();
}

TimerHandle WorkerQueue::asyncAfter(Duration delay, Task task)
{
    TimerHandle handle = TimerHandle::make();
    add(m_clock.now() + std::max(delay, Duration::zero()), std::move(task), handle);
    return handle;
}

void WorkerQueue::requestStop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

void WorkerQueue::join()
{
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void WorkerQueue::add(Duration due, Task task, TimerHandle handle)
{
    {
        std::lock_guard lock(m_mutex);
        m_tasks.add(due, std::move(task), std::move(handle));
    }
    m_changed.notify_one();
}

void WorkerQueue::work(const QString& label)
{
    nameThisThread(label);
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const std::optional<Duration> due = m_tasks.nextDue();
        if (!due) {
            m_changed.wait(lock);
            continue;
        }
        if (*due > m_clock.now()) {
            m_changed.wait_until(lock, steadyTime(*due));
            continue;
        }
        Task task = m_tasks.takeNext();
        // Another worker may take what is left while this one is busy.
        if (m_tasks.nextDue())
            m_changed.notify_one();
        lock.unlock();
        task();
        // Captured state goes before the lock is taken again: its destructor may post to this queue.
        task = nullptr;
        lock.lock();
    }
}

} // namespace lv::platform
