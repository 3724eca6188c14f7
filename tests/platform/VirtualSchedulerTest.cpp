/*
 * Tests a fake scheduler whose virtual clock moves only when a test calls advance, advanceTo or
 * runUntilIdle. Tasks on the main, serial and global queues share one timeline. They run by due
 * time, and tasks due at the same time run in the order they were posted. The tests cover
 * cancelling through handles, tasks that post more tasks, queued calls of plain functions, and
 * which tasks count as on the main thread. The fixture's record helper appends each task's name
 * and run time to two lists.
 */
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using lv::platform::Duration;
using lv::platform::seconds;
using lv::platform::TimerHandle;
using lv::platform::VirtualScheduler;

namespace {

class VirtualSchedulerTest : public ::testing::Test {
protected:
    // Returns a task that records its name and the virtual time it ran at.
    lv::platform::Task record(std::string name)
    {
        // Captures the fixture so the clock is read when the task runs, not when it is made; the
        // name is moved into the task.
        return [this, name = std::move(name)] {
            ran.push_back(name);
            times.push_back(scheduler.clock().now());
        };
    }

    VirtualScheduler scheduler;
    // Some tests push names here directly ("outer", "task", the calls), so this list can be longer
    // than the list of times.
    std::vector<std::string> ran;
    std::vector<Duration> times;
};

// Queued calls take a plain function: it names what it ran in this list.
std::vector<std::string>* g_calls = nullptr;

// g_calls must point to a live list whenever a queued call runs; the test that uses it sets it
// first and clears it at the end.
void recordCall(std::uint64_t argument) { g_calls->push_back("call" + std::to_string(argument)); }

TEST_F(VirtualSchedulerTest, RunsByDueTimeAndKeepsSubmissionOrderForEqualTimes)
{
    auto& main = scheduler.mainQueue();
    main.asyncAfter(seconds(3.0), record("c"));
    main.asyncAfter(seconds(1.0), record("a1"));
    main.async(record("now1"));
    main.asyncAfter(seconds(1.0), record("a2"));
    // A zero delay is due now, like async, so it keeps its place among the async tasks by
    // submission order.
    main.asyncAfter(Duration::zero(), record("now2"));
    main.async(record("now3"));
    main.asyncAfter(seconds(1.0), record("a3"));

    // Runs now1, now2 and now3 at 0, then a1, a2 and a3 at 1 s in posting order, then c at 3 s;
    // the clock still ends at the 5 s target.
    scheduler.advance(seconds(5.0));

    EXPECT_EQ(ran, (std::vector<std::string>{"now1", "now2", "now3", "a1", "a2", "a3", "c"}));
    EXPECT_EQ(times, (std::vector<Duration>{Duration::zero(), Duration::zero(), Duration::zero(), seconds(1.0),
                                            seconds(1.0), seconds(1.0), seconds(3.0)}));
    EXPECT_EQ(scheduler.clock().now(), seconds(5.0));
}

TEST_F(VirtualSchedulerTest, NothingRunsUntilTheTestLetsIt)
{
    scheduler.mainQueue().async(record("a"));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    // Runs what is due now without moving the clock.
    scheduler.runUntilIdle();
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(VirtualSchedulerTest, RunUntilIdleRunsWhatTasksPostForNowButNotForLater)
{
    auto& main = scheduler.mainQueue();
    main.async([&] {
        ran.push_back("outer");
        // Due 0.2 s ahead, so runUntilIdle leaves it as the one pending task and the clock stays
        // at zero.
        main.asyncAfter(seconds(0.2), record("later"));
        main.async([&] {
            ran.push_back("inner");
            main.asyncAfter(Duration::zero(), record("innermost"));
        });
    });

    scheduler.runUntilIdle();

    EXPECT_EQ(ran, (std::vector<std::string>{"outer", "inner", "innermost"}));
    EXPECT_EQ(scheduler.clock().now(), Duration::zero());
    EXPECT_EQ(scheduler.pendingCount(), 1u);
}

TEST_F(VirtualSchedulerTest, AdvanceRunsChainedTasksAtTheirDueTimesAndStopsAtTheTarget)
{
    auto& main = scheduler.mainQueue();
    main.asyncAfter(seconds(1.0), [&] {
        // record returns a task; calling it at once logs "first" at 1.0 s.
        record("first")();
        main.asyncAfter(seconds(0.5), record("second"));
        // "second" is due at 1.5 s, within the 2 s target; "beyond" is due at 1.0 + 2.5 = 3.5 s
        // and stays pending.
        main.asyncAfter(seconds(2.5), record("beyond"));
    });

    scheduler.advance(seconds(2.0));
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(times, (std::vector<Duration>{seconds(1.0), seconds(1.5)}));
    EXPECT_EQ(scheduler.clock().now(), seconds(2.0));
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // A task due exactly at the target runs.
    scheduler.advanceTo(seconds(3.5));
    EXPECT_EQ(ran.back(), "beyond");
    EXPECT_EQ(times.back(), seconds(3.5));
}

TEST_F(VirtualSchedulerTest, DelaysInDecimalSecondsAddUpExactly)
{
    scheduler.mainQueue().asyncAfter(seconds(2.0), record("two seconds"));
    scheduler.advance(seconds(1.9));
    EXPECT_TRUE(ran.empty());
    scheduler.advance(seconds(0.1));
    EXPECT_EQ(ran, std::vector<std::string>{"two seconds"});
    // 1.9 + 0.1 must land on exactly 2.0 for the task to run, so durations made from decimal
    // seconds must add without rounding error.
    EXPECT_EQ(seconds(0.2) + seconds(0.1), seconds(0.3));
}

TEST_F(VirtualSchedulerTest, TimeNeverGoesBack)
{
    scheduler.advance(seconds(2.0));
    // With the clock at 2 s, a delay of -1 s makes the task due now, and it runs at 2 s.
    scheduler.mainQueue().asyncAfter(seconds(-1.0), record("negative delay"));
    // A target earlier than now still runs what is due but leaves the clock at 2 s.
    scheduler.advanceTo(seconds(1.0));
    EXPECT_EQ(ran, std::vector<std::string>{"negative delay"});
    EXPECT_EQ(times, std::vector<Duration>{seconds(2.0)});
    EXPECT_EQ(scheduler.clock().now(), seconds(2.0));
}

TEST_F(VirtualSchedulerTest, CancelledTaskNeverRunsAndIsNotPending)
{
    TimerHandle handle = scheduler.mainQueue().asyncAfter(seconds(0.3), record("cancelled"));
    scheduler.mainQueue().asyncAfter(seconds(0.3), record("kept"));
    EXPECT_EQ(scheduler.pendingCount(), 2u);

    scheduler.advance(seconds(0.1));
    // Cancelling removes the task from the pending count at once, before its due time.
    handle.cancel();
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    scheduler.advance(seconds(1.0));

    EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}

TEST_F(VirtualSchedulerTest, TaskCanCancelAnotherDueAtTheSameTime)
{
    TimerHandle second;
    // Both are due at 1 s and this one was posted first, so it runs first and cancels the other
    // before it can run.
    scheduler.mainQueue().asyncAfter(seconds(1.0), [&] { second.cancel(); });
    second = scheduler.mainQueue().asyncAfter(seconds(1.0), record("second"));
    scheduler.advance(seconds(1.0));
    EXPECT_TRUE(ran.empty());
}

TEST_F(VirtualSchedulerTest, CancellingAfterTheTaskRanChangesNothing)
{
    TimerHandle handle = scheduler.mainQueue().asyncAfter(seconds(0.2), record("once"));
    scheduler.advance(seconds(0.2));
    handle.cancel();
    scheduler.advance(seconds(1.0));
    EXPECT_EQ(ran, std::vector<std::string>{"once"});
    // The handle reports cancelled even though the task had already run once.
    EXPECT_TRUE(handle.isCancelled());
}

TEST_F(VirtualSchedulerTest, SerialAndGlobalQueuesShareTheVirtualTimeline)
{
    auto& status = scheduler.serialQueue("com.device.status");
    // The same name gives back the same queue object, and another name gives a different one.
    EXPECT_EQ(&status, &scheduler.serialQueue("com.device.status"));
    EXPECT_NE(&status, &scheduler.serialQueue("com.try"));

    scheduler.serialQueue("com.try").asyncAfter(seconds(1.0), record("try"));
    scheduler.globalQueue().asyncAfter(seconds(0.5), record("global"));
    status.async(record("status"));
    scheduler.mainQueue().asyncAfter(seconds(1.0), record("main"));

    scheduler.advance(seconds(2.0));

    // Queues interleave by due time: status at 0, global at 0.5 s, then try and main, both at 1 s,
    // in posting order.
    EXPECT_EQ(ran, (std::vector<std::string>{"status", "global", "try", "main"}));
    EXPECT_EQ(times, (std::vector<Duration>{Duration::zero(), seconds(0.5), seconds(1.0), seconds(1.0)}));
}

// A queued call runs where a task posted at that moment would have: whatever waits in the list for now
// goes first, whatever is posted after it goes after, also when it is kept apart from the list.
TEST_F(VirtualSchedulerTest, AQueuedCallRunsWhereATaskPostedThenWould)
{
    g_calls = &ran;
    auto& main = scheduler.mainQueue();
    main.asyncCall(recordCall, 1);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    main.async(record("after call1"));
    main.asyncAfter(Duration::zero(), record("timed after call1"));
    main.asyncCall(recordCall, 2);
    main.async([&] {
        ran.push_back("task");
        main.asyncCall(recordCall, 3);
        main.async(record("posted after call3"));
    });
    main.asyncAfter(seconds(1.0), [&] {
        ran.push_back("later");
        main.asyncCall(recordCall, 4);
    });
    scheduler.serialQueue("com.try").asyncCall(recordCall, 5);
    EXPECT_TRUE(ran.empty());

    scheduler.advance(seconds(1.0));

    // call1 runs first as the first task posted. Then come "after call1" and "timed after call1",
    // both due now, and then call2. "task" runs next and posts call3, but call5 was posted earlier
    // from the serial queue and runs before it. At 1 s "later" posts call4, which is due now and
    // still within the target.
    EXPECT_EQ(ran, (std::vector<std::string>{"call1", "after call1", "timed after call1", "call2", "task", "call5",
                                             "call3", "posted after call3", "later", "call4"}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // Cleared so no later test writes through a pointer to this test's list.
    g_calls = nullptr;
}

TEST_F(VirtualSchedulerTest, IsMainThreadOnlyOutsideSerialAndGlobalTasks)
{
    std::vector<bool> seen;
    // Records whether the scheduler reports the main thread at the moment the task runs.
    auto note = [&] { seen.push_back(scheduler.isMainThread()); };
    scheduler.serialQueue("com.try").async([&] {
        note();
        // Hopping back to the main queue is the usual way out of a worker.
        scheduler.mainQueue().async(note);
    });
    scheduler.globalQueue().async(note);
    scheduler.mainQueue().async(note);

    EXPECT_TRUE(scheduler.isMainThread());
    scheduler.runUntilIdle();
    EXPECT_TRUE(scheduler.isMainThread());

    // In run order: the serial task (false), the global task (false), the main task (true), and
    // then the main task posted from the serial one (true).
    EXPECT_EQ(seen, (std::vector<bool>{false, false, true, true}));
}

} // namespace
