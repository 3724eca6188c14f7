#pragma once

#include "linux/SteadyClock.h"
#include "platform/DueTaskList.h"
#include "platform/Scheduler.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lv::platform {

// A queue served by its own worker threads: with one thread a serial queue, with more a concurrent one.
// Tasks may be posted from any thread. Destruction waits for the tasks that are running and drops the
// ones that have not started.
class WorkerQueue final : public TaskQueue {
public:
    WorkerQueue(const QString& label, int threadCount);
    ~WorkerQueue() override;
    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    void async(Task task) override;
    TimerHandle asyncAfter(Duration delay, Task task) override;

    // Lets the workers finish the tasks in hand and end; tasks posted from then on never run.
    void requestStop();
    // Waits for the workers to end once a stop was requested.
    void join();

private:
    void add(Duration due, Task task, TimerHandle handle);
    void work(const QString& label);

    SteadyClock m_clock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    DueTaskList m_tasks;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace lv::platform
