#include "linux/QtScheduler.h"

#include <algorithm>
#include <thread>
#include <vector>

namespace lv::platform {
namespace {

// Enough to overlap a snapshot with a wait for the device, without competing with the main thread.
int globalThreadCount() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 4); }

} // namespace

QtScheduler::QtScheduler() : m_global(QStringLiteral("lv.global"), globalThreadCount()) {}

QtScheduler::~QtScheduler() { stopWorkers(); }

void QtScheduler::stopWorkers()
{
    // Every worker is told to stop before any is waited for: a running task may still post to, or ask
    // for, any queue, and all of them must exist until the last worker has ended.
    std::vector<WorkerQueue*> workers{&m_global};
    {
        std::lock_guard lock(m_serialMutex);
        m_stopping = true;
        for (const auto& [label, queue] : m_serial)
            workers.push_back(queue.get());
    }
    for (WorkerQueue* worker : workers)
        worker->requestStop();
    for (WorkerQueue* worker : workers)
        worker->join();
}

TaskQueue& QtScheduler::mainQueue() { return m_main; }

TaskQueue& QtScheduler::serialQueue(const QString& label)
{
    std::lock_guard lock(m_serialMutex);
    std::unique_ptr<WorkerQueue>& queue = m_serial[label];
    if (!queue) {
        queue = std::make_unique<WorkerQueue>(label, 1);
        if (m_stopping)
            queue->requestStop();
    }
    return *queue;
}

TaskQueue& QtScheduler::globalQueue() { return m_global; }

bool QtScheduler::isMainThread() const { return m_main.isOwnThread(); }

} // namespace lv::platform
