#include "linux/QtMainQueue.h"

#include "linux/LinuxLog.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <new>
#include <utility>

namespace lv::platform {
namespace {

// Tasks one turn runs at most before the event loop gets its turn again: far more than the hand-overs
// of one input report, few enough that a task posting tasks cannot hold the loop for long.
constexpr int kTasksPerTurn = 64;

// Asks for a turn. Qt deletes every event it delivers, and a turn is asked for at every burst of
// input reports, so the events' blocks are kept for the next ones instead of going back to the heap.
class TurnEvent final : public QEvent {
public:
    TurnEvent() : QEvent(kind()) {}

    static QEvent::Type kind()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    static void* operator new(std::size_t size);
    static void operator delete(void* block);
};

// One event at most is waiting per queue; a few blocks cover every queue a process has. Plain static
// storage, so an event Qt deletes late in the process's exit still finds it.
constexpr std::size_t kPooledEvents = 4;
alignas(TurnEvent) unsigned char g_eventBlocks[kPooledEvents][sizeof(TurnEvent)];
bool g_eventBlockUsed[kPooledEvents];
std::mutex g_eventBlocksMutex;

void* TurnEvent::operator new(std::size_t size)
{
    if (size == sizeof(TurnEvent)) {
        const std::lock_guard lock(g_eventBlocksMutex);
        for (std::size_t i = 0; i < kPooledEvents; ++i) {
            if (!g_eventBlockUsed[i]) {
                g_eventBlockUsed[i] = true;
                return g_eventBlocks[i];
            }
        }
    }
    return ::operator new(size);
}

void TurnEvent::operator delete(void* block)
{
    for (std::size_t i = 0; i < kPooledEvents; ++i) {
        if (block == g_eventBlocks[i]) {
            const std::lock_guard lock(g_eventBlocksMutex);
            g_eventBlockUsed[i] = false;
            return;
        }
    }
    ::operator delete(block);
}

} // namespace

bool QtMainQueue::TurnReceiver::event(QEvent* event)
{
    if (event->type() != TurnEvent::kind())
        return QObject::event(event);
    m_queue.runTurn();
    return true;
}

QtMainQueue::QtMainQueue() : m_receiver(*this)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.callOnTimeout([this] { runTurn(); });
    // The event loop only says it is about to wait when it has nothing to do, which is how a nested
    // loop started by a task shows itself.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(m_timer.thread());
    if (!dispatcher) {
        qCWarning(lvLinux,
                  "no event dispatcher for the main queue; a task waiting in a nested event loop would wait forever");
        return;
    }
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &m_receiver, [this] { nestedLoopWaits(); });
}

void QtMainQueue::async(Task task)
{
    const Duration now = m_clock.now();
    std::lock_guard lock(m_mutex);
    m_tasks.addNow(now, std::move(task));
    requestTurnLocked();
}

void QtMainQueue::asyncCall(QueuedCall fn, std::uint64_t argument)
{
    const Duration now = m_clock.now();
    {
        std::lock_guard lock(m_mutex);
        if (!m_callFn && m_tasks.wouldRunFirst(now) && isOwnThread()) {
            m_callFn = fn;
            m_callArgument = argument;
            m_callDue = now;
            requestTurnLocked();
            return;
        }
    }
    TaskQueue::asyncCall(fn, argument);
}

std::optional<Duration> QtMainQueue::nextDueLocked() const
{
    if (m_callFn)
        return m_callDue;
    return m_tasks.nextDue();
}

TimerHandle QtMainQueue::asyncAfter(Duration delay, Task task)
{
    TimerHandle handle = TimerHandle::make();
    const Duration due = m_clock.now() + std::max(delay, Duration::zero());
    std::lock_guard lock(m_mutex);
    m_tasks.add(due, std::move(task), handle);
    requestTurnLocked();
    return handle;
}

bool QtMainQueue::isOwnThread() const { return QThread::currentThread() == m_timer.thread(); }

void QtMainQueue::requestTurnLocked()
{
    if (m_turnRequested)
        return;
    // A turn running on this thread goes on to what its tasks post; should one of them wait in a nested
    // event loop, that loop asks for a turn before it waits (nestedLoopWaits()).
    if (m_turnDepth > 0 && isOwnThread())
        return;
    m_turnRequested = true;
    // Posted to the receiver, so a turn still waiting when the queue goes away is discarded with it.
    QCoreApplication::postEvent(&m_receiver, new TurnEvent);
}

void QtMainQueue::nestedLoopWaits()
{
    std::lock_guard lock(m_mutex);
    if (m_turnDepth == 0 || m_turnRequested)
        return;
    const std::optional<Duration> due = nextDueLocked();
    if (!due)
        return;
    const Duration wait = *due - m_clock.now();
    if (wait > Duration::zero()) {
        // The outer turn sets the timer only when it ends.
        m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
        return;
    }
    m_turnRequested = true;
    QCoreApplication::postEvent(&m_receiver, new TurnEvent);
}

void QtMainQueue::runTurn()
{
    {
        std::lock_guard lock(m_mutex);
        m_turnRequested = false;
        ++m_turnDepth;
    }
    for (int ran = 0; ran < kTasksPerTurn; ++ran) {
        Task task;
        QueuedCall call = nullptr;
        std::uint64_t argument = 0;
        {
            std::lock_guard lock(m_mutex);
            // A waiting call was posted when it would have run first, and everything in the list after it.
            if (m_callFn) {
                call = std::exchange(m_callFn, nullptr);
                argument = m_callArgument;
            } else {
                const std::optional<Duration> due = m_tasks.nextDue();
                if (!due || *due > m_clock.now())
                    break;
                task = m_tasks.takeNext();
            }
        }
        if (call) {
            call(argument);
            continue;
        }
        task();
        // Captured state goes before the lock is taken again: its destructor may post to this queue.
        task = nullptr;
    }

    std::lock_guard lock(m_mutex);
    --m_turnDepth;
    const std::optional<Duration> due = nextDueLocked();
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
