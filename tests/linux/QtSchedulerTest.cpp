#include "linux/QtScheduler.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

using lv::platform::QtScheduler;
using lv::platform::TimerHandle;
using namespace std::chrono_literals;

namespace {

constexpr auto generousWait = lv::test::kHangGuard;

// Spins the main event loop until the last task posted to the main queue has run.
bool drainMainQueue(QtScheduler& scheduler)
{
    QEventLoop loop;
    bool reached = false;
    scheduler.mainQueue().async([&] {
        reached = true;
        loop.quit();
    });
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(generousWait), &loop, &QEventLoop::quit);
    if (!reached)
        loop.exec();
    return reached;
}

// Waits for a worker to fulfil a promise.
template <class T>
bool waitFor(std::future<T>& future)
{
    return future.wait_for(generousWait) == std::future_status::ready;
}

bool onQtMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Queued calls take a plain function: it names what it ran in this list.
std::vector<std::string>* g_calls = nullptr;

void recordCall(std::uint64_t argument) { g_calls->push_back("call" + std::to_string(argument)); }

// Runs the main event loop until a task posted to the main queue quits it.
void runUntilQuit(QEventLoop& loop)
{
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(generousWait), &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(QtScheduler, MainQueueRunsTasksFromAnyThreadOnTheMainThreadInOrder)
{
    QtScheduler scheduler;
    std::vector<int> order;
    std::vector<bool> onMain;
    auto task = [&](int n) {
        return [&, n] {
            order.push_back(n);
            onMain.push_back(onQtMainThread() && scheduler.isMainThread());
        };
    };

    scheduler.mainQueue().async(task(1));
    std::thread poster([&] {
        scheduler.mainQueue().async(task(2));
        scheduler.mainQueue().async(task(3));
    });
    poster.join();
    scheduler.mainQueue().async(task(4));

    ASSERT_TRUE(drainMainQueue(scheduler));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(onMain, std::vector<bool>(4, true));
    EXPECT_TRUE(scheduler.isMainThread());
}

// A task is due at the clock's time when it was posted plus its delay, so the tests below expect an order
// only where the posting order makes it certain: delays that rise with the posting order, or a delay no
// test waits out. However long the machine keeps a thread from running, these orders hold.
TEST(QtScheduler, MainQueueRunsDelayedTasksInDueOrderAndSkipsCancelledOnes)
{
    QtScheduler scheduler;
    std::vector<int> order;
    QEventLoop loop;
    std::chrono::steady_clock::duration firstDelayWaited{};

    // Posted first and due last: due order, not posting order, lets every other task go ahead of it.
    scheduler.mainQueue().asyncAfter(1h, [&] { order.push_back(-2); });
    TimerHandle cancelled = scheduler.mainQueue().asyncAfter(10ms, [&] { order.push_back(-1); });
    scheduler.mainQueue().async([&] { order.push_back(0); });
    const auto firstPosted = std::chrono::steady_clock::now();
    scheduler.mainQueue().asyncAfter(20ms, [&] {
        firstDelayWaited = std::chrono::steady_clock::now() - firstPosted;
        order.push_back(1);
    });
    // Due no sooner than the one before: equal due times keep the posting order.
    std::thread([&] { scheduler.mainQueue().asyncAfter(20ms, [&] { order.push_back(2); }); }).join();
    scheduler.mainQueue().asyncAfter(40ms, [&] {
        order.push_back(3);
        loop.quit();
    });
    // Nothing runs before the event loop does, so the cancellation comes first whatever the load.
    cancelled.cancel();

    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(generousWait), &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_GE(firstDelayWaited, 20ms);
}

TEST(QtScheduler, MainQueueRunsWhatATaskPostsAfterItAndStillLetsTheEventLoopIn)
{
    QtScheduler scheduler;
    std::vector<std::string> order;
    bool loopTurned = false;
    int chained = 0;
    QEventLoop loop;
    // A task that keeps posting itself: the event loop's own events must still get through.
    std::function<void()> chain = [&] {
        ++chained;
        if (loopTurned)
            loop.quit();
        else
            scheduler.mainQueue().async(chain);
    };
    scheduler.mainQueue().async([&] {
        scheduler.mainQueue().async([&] { order.push_back("posted by first"); });
        order.push_back("first");
    });
    scheduler.mainQueue().async([&] {
        order.push_back("second");
        QTimer::singleShot(0, &loop, [&] { loopTurned = true; });
        scheduler.mainQueue().async(chain);
    });

    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(generousWait), &loop, &QEventLoop::quit);
    loop.exec();

    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "posted by first"}));
    EXPECT_TRUE(loopTurned);
    EXPECT_GT(chained, 1);
}

// A queued call runs where a task posted at that moment would have, whether the queue keeps it apart
// (posted on the main thread with nothing waiting) or in its list.
TEST(QtScheduler, MainQueueRunsAQueuedCallWhereATaskPostedThenWould)
{
    QtScheduler scheduler;
    std::vector<std::string> order;
    g_calls = &order;
    // A task that queues a call, then a task that ends the loop.
    const auto postTask = [&](std::uint64_t call, QEventLoop& loop) {
        scheduler.mainQueue().async([&, call] {
            order.push_back("task");
            scheduler.mainQueue().asyncCall(recordCall, call);
            scheduler.mainQueue().async([&] {
                order.push_back("last");
                loop.quit();
            });
        });
    };
    QEventLoop first;
    scheduler.mainQueue().asyncCall(recordCall, 1);
    postTask(2, first);
    std::thread([&] { scheduler.mainQueue().asyncCall(recordCall, 3); }).join();
    runUntilQuit(first);
    EXPECT_EQ(order, (std::vector<std::string>{"call1", "task", "call3", "call2", "last"}));

    order.clear();
    QEventLoop second;
    postTask(4, second);
    runUntilQuit(second);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "call4", "last"}));
    g_calls = nullptr;
}

TEST(QtScheduler, MainQueueTaskWaitingInANestedEventLoopSeesLaterTasksRun)
{
    QtScheduler scheduler;
    std::vector<std::string> ran;
    std::vector<std::string> seenByWaiter;
    // Outlives both tasks, so a later task that runs too late finds it still there.
    QEventLoop nested;
    scheduler.mainQueue().async([&] {
        scheduler.mainQueue().async([&] { ran.push_back("at once"); });
        scheduler.mainQueue().asyncAfter(20ms, [&] {
            ran.push_back("delayed");
            nested.quit();
        });
        QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(generousWait), &nested,
                           &QEventLoop::quit);
        nested.exec();
        seenByWaiter = ran;
    });

    ASSERT_TRUE(drainMainQueue(scheduler));
    EXPECT_EQ(seenByWaiter, (std::vector<std::string>{"at once", "delayed"}));
}

TEST(QtScheduler, SerialQueueRunsTasksOneAtATimeInOrderOfEachPoster)
{
    QtScheduler scheduler;
    auto& queue = scheduler.serialQueue("com.device.status");
    EXPECT_EQ(&queue, &scheduler.serialQueue("com.device.status"));

    constexpr int posters = 4;
    constexpr int perPoster = 200;
    std::mutex seenMutex;
    std::vector<std::vector<int>> seen(posters);
    std::vector<std::thread::id> threads;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> sawMain{false};

    std::vector<std::thread> threadsPosting;
    for (int p = 0; p < posters; ++p) {
        threadsPosting.emplace_back([&, p] {
            for (int i = 0; i < perPoster; ++i) {
                queue.async([&, p, i] {
                    if (running.fetch_add(1) != 0)
                        overlapped = true;
                    sawMain = sawMain || scheduler.isMainThread();
                    {
                        std::lock_guard lock(seenMutex);
                        seen[p].push_back(i);
                        threads.push_back(std::this_thread::get_id());
                    }
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (std::thread& thread : threadsPosting)
        thread.join();
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    queue.async([&] { done.set_value(); });

    ASSERT_TRUE(waitFor(finished));
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(sawMain);
    std::vector<int> expected(perPoster);
    for (int i = 0; i < perPoster; ++i)
        expected[i] = i;
    for (int p = 0; p < posters; ++p)
        EXPECT_EQ(seen[p], expected) << "poster " << p;
    ASSERT_EQ(threads.size(), std::size_t(posters * perPoster));
    for (std::thread::id id : threads)
        EXPECT_EQ(id, threads.front());
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST(QtScheduler, SerialQueueHonoursDelaysAndCancellation)
{
    QtScheduler scheduler;
    auto& queue = scheduler.serialQueue("com.try");
    std::vector<int> order;
    std::promise<void> open;
    std::future<void> opened = open.get_future();
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::chrono::steady_clock::duration firstDelayWaited{};

    // Holds the worker until every task is posted and the cancellation made, however slowly this
    // thread gets there.
    queue.async([&] { waitFor(opened); });
    queue.asyncAfter(1h, [&] { order.push_back(-2); });
    TimerHandle cancelled = queue.asyncAfter(10ms, [&] { order.push_back(-1); });
    queue.async([&] { order.push_back(1); });
    const auto firstPosted = std::chrono::steady_clock::now();
    queue.asyncAfter(20ms, [&] {
        firstDelayWaited = std::chrono::steady_clock::now() - firstPosted;
        order.push_back(2);
    });
    queue.asyncAfter(40ms, [&] {
        order.push_back(3);
        done.set_value();
    });
    cancelled.cancel();
    open.set_value();

    ASSERT_TRUE(waitFor(finished));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(firstDelayWaited, 20ms);
}

TEST(QtScheduler, GlobalQueueRunsTasksAlongsideEachOtherOffTheMainThread)
{
    QtScheduler scheduler;
    std::promise<void> secondStarted;
    std::future<void> secondRunning = secondStarted.get_future();
    std::promise<bool> firstSawSecond;
    std::future<bool> firstResult = firstSawSecond.get_future();
    std::promise<bool> delayedOffMain;
    std::future<bool> delayedResult = delayedOffMain.get_future();

    // The first task can only finish well if the second one runs while it waits.
    scheduler.globalQueue().async([&] { firstSawSecond.set_value(waitFor(secondRunning)); });
    scheduler.globalQueue().async([&] { secondStarted.set_value(); });
    scheduler.globalQueue().asyncAfter(10ms, [&] { delayedOffMain.set_value(!scheduler.isMainThread()); });

    ASSERT_TRUE(waitFor(firstResult));
    EXPECT_TRUE(firstResult.get());
    ASSERT_TRUE(waitFor(delayedResult));
    EXPECT_TRUE(delayedResult.get());
}

TEST(QtScheduler, WorkerTasksReachTheMainQueue)
{
    QtScheduler scheduler;
    QEventLoop loop;
    bool onMain = false;
    scheduler.serialQueue("com.device.status").async([&] {
        scheduler.mainQueue().async([&] {
            onMain = onQtMainThread();
            loop.quit();
        });
    });
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(generousWait), &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(onMain);
}

TEST(QtScheduler, ShutsDownCleanlyWithTasksPending)
{
    std::atomic<bool> lateRan{false};
    std::atomic<bool> runningFinished{false};
    std::atomic<bool> mainRan{false};
    {
        QtScheduler scheduler;
        std::promise<void> started;
        std::future<void> runningNow = started.get_future();
        scheduler.serialQueue("com.try").async([&] {
            started.set_value();
            // Posts to a queue that is shutting down must not hang or crash.
            scheduler.serialQueue("com.device.status").async([] {});
            scheduler.globalQueue().async([] {});
            runningFinished = true;
        });
        scheduler.serialQueue("com.try").asyncAfter(1h, [&] { lateRan = true; });
        scheduler.globalQueue().asyncAfter(1h, [&] { lateRan = true; });
        scheduler.mainQueue().asyncAfter(1h, [&] { lateRan = true; });
        scheduler.mainQueue().async([&] { mainRan = true; });
        ASSERT_TRUE(waitFor(runningNow));
    }
    EXPECT_TRUE(runningFinished);
    EXPECT_FALSE(lateRan);

    // The main-queue task never got its turn and must not run after the scheduler is gone.
    QCoreApplication::processEvents();
    EXPECT_FALSE(mainRan);
}

// Whether `waiter`, a thread of this process, waits for `thread` to end, as a join does: Linux shows the
// system call a thread that is not running is in, with its arguments, and a join is a futex wait for the
// word that holds the thread's id to change from that id.
bool waitsForThreadToEnd(pid_t waiter, pid_t thread)
{
    std::ifstream calls("/proc/self/task/" + std::to_string(waiter) + "/syscall");
    long call = -1;
    std::string word;
    unsigned long operation = 0;
    unsigned long expected = 0;
    calls >> call >> word >> std::hex >> operation >> expected;
    const unsigned long command = operation & FUTEX_CMD_MASK;
    return calls && call == SYS_futex && (command == FUTEX_WAIT || command == FUTEX_WAIT_BITSET)
        && expected == static_cast<unsigned long>(thread);
}

// The application stops the workers once its event loop has ended and only then tears down what their
// tasks reach: the task in hand has finished by then, and nothing runs on a worker afterwards. The task
// is held until the stopping thread either returns or is seen waiting for the task's thread to end, so
// a stop that does not wait for it returns while it is still held.
TEST(QtScheduler, StoppedWorkersFinishTheTaskInHandAndRunNothingAfter)
{
    // What the workers reach outlives the scheduler, whose destruction ends them.
    const pid_t stopper = ::gettid();
    std::promise<void> started;
    std::future<void> runningNow = started.get_future();
    std::atomic<bool> stopReturned{false};
    std::atomic<bool> sawStopWaiting{false};
    std::atomic<bool> taskEnded{false};
    std::atomic<bool> laterRan{false};
    QtScheduler scheduler;
    scheduler.serialQueue("com.try").async([&] {
        started.set_value();
        const pid_t self = ::gettid();
        const auto giveUp = std::chrono::steady_clock::now() + generousWait;
        while (!stopReturned && !waitsForThreadToEnd(stopper, self) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        sawStopWaiting = waitsForThreadToEnd(stopper, self);
        taskEnded = true;
    });
    scheduler.serialQueue("com.try").asyncAfter(1h, [&] { laterRan = true; });
    scheduler.globalQueue().asyncAfter(1h, [&] { laterRan = true; });
    ASSERT_TRUE(waitFor(runningNow));

    scheduler.stopWorkers();
    const bool taskEndedBeforeStopReturned = taskEnded;
    stopReturned = true;
    EXPECT_TRUE(sawStopWaiting) << "stopping was never seen waiting for the task in hand";
    EXPECT_TRUE(taskEndedBeforeStopReturned) << "stopping waits for the task in hand";
    scheduler.serialQueue("com.try").async([&] { laterRan = true; });
    scheduler.serialQueue("com.new").async([&] { laterRan = true; });
    scheduler.globalQueue().async([&] { laterRan = true; });
    scheduler.stopWorkers();
    EXPECT_FALSE(laterRan);
}

} // namespace
