#pragma once

#include "linux/QtMainQueue.h"
#include "linux/WorkerQueue.h"
#include "platform/Scheduler.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace lv::platform {

// The real scheduler: the main queue on the Qt event loop, a worker thread per serial queue and a
// small pool for the global queue. Created and destroyed on the main thread; destruction joins every
// worker thread and drops the tasks that have not started.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    TaskQueue& mainQueue() override;
    TaskQueue& serialQueue(const QString& label) override;
    TaskQueue& globalQueue() override;
    bool isMainThread() const override;

    // Lets the running worker tasks finish and ends every worker thread; tasks not yet started, and those
    // posted from then on, never run. Called before the objects that worker tasks reach are destroyed.
    void stopWorkers();

private:
    QtMainQueue m_main;
    WorkerQueue m_global;
    std::mutex m_serialMutex;
    bool m_stopping = false;
    std::map<QString, std::unique_ptr<WorkerQueue>> m_serial;
};

} // namespace lv::platform
