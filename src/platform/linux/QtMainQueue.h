#pragma once

#include "platform/DueTaskList.h"
#include "platform/Scheduler.h"
#include "platform/linux/SteadyClock.h"

#include <QTimer>

#include <mutex>

namespace lv::platform {

// The main queue on the Qt event loop of the thread that creates it. Tasks may be posted from any
// thread; each runs in its own turn of the event loop, in due-time order. Tasks still waiting when
// the queue is destroyed never run. Created and destroyed on the main thread.
class QtMainQueue final : public TaskQueue {
public:
    QtMainQueue();
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void async(Task task) override;
    TimerHandle asyncAfter(Duration delay, Task task) override;
    bool isOwnThread() const;

private:
    void add(Duration due, Task task, TimerHandle handle);
    void requestTurnLocked();
    void runTurn();

    SteadyClock m_clock;
    std::mutex m_mutex;
    DueTaskList m_tasks;
    bool m_turnRequested = false;
    // Lives on the main thread: wakes the queue for delayed tasks and receives the turns posted to it.
    QTimer m_timer;
};

} // namespace lv::platform
