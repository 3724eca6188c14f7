#pragma once

#include "linux/SteadyClock.h"
#include "platform/DueTaskList.h"
#include "platform/Scheduler.h"

#include <QObject>
#include <QTimer>

#include <mutex>
#include <optional>

class QEvent;

namespace lv::platform {

// The main queue on the Qt event loop of the thread that creates it. Tasks may be posted from any
// thread; they run one after the other in due-time order, a task posted while one runs after it. A
// turn of the event loop runs the tasks due then, including the ones they post, up to a bound that
// keeps input and paint events from waiting long. Tasks still waiting when the queue is destroyed
// never run. Created and destroyed on the main thread.
class QtMainQueue final : public TaskQueue {
public:
    QtMainQueue();
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void async(Task task) override;
    TimerHandle asyncAfter(Duration delay, Task task) override;
    void asyncCall(QueuedCall fn, std::uint64_t argument) override;
    bool isOwnThread() const;

private:
    // Receives the events that ask for a turn.
    class TurnReceiver final : public QObject {
    public:
        explicit TurnReceiver(QtMainQueue& queue) : m_queue(queue) {}
        bool event(QEvent* event) override;

    private:
        QtMainQueue& m_queue;
    };

    void requestTurnLocked();
    // The waiting call's due time, else the list's earliest.
    std::optional<Duration> nextDueLocked() const;
    // A task of the running turn waits in a nested event loop: tasks waiting get a turn of their own.
    void nestedLoopWaits();
    void runTurn();

    SteadyClock m_clock;
    std::mutex m_mutex;
    // A call posted on the queue's own thread when it would have run first waits here rather than in
    // the list, and runs before it.
    QueuedCall m_callFn = nullptr;
    std::uint64_t m_callArgument = 0;
    Duration m_callDue{};
    DueTaskList m_tasks;
    bool m_turnRequested = false;
    // Turns running, more than one when a task runs a nested event loop.
    int m_turnDepth = 0;
    // Both live on the main thread: the receiver goes first, with the turn events still posted to it.
    QTimer m_timer;
    TurnReceiver m_receiver;
};

} // namespace lv::platform
