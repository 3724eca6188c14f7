/*
 * Checks how DueTaskList orders tasks. Timed tasks and tasks posted at once are merged by due
 * time, and ties go by order of submission. The ring keeps its order and tags as it wraps and
 * grows. A cancelled task keeps its place in the order but does nothing. Each case fills a fresh
 * list and then drains it with runAll, which takes every task whose due time nextDue still
 * reports.
 */
#include "platform/DueTaskList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lv::platform::DueTaskList;
using lv::platform::Duration;
using lv::platform::TimerHandle;

namespace {

// Due times in these tests are plain millisecond counts made into a Duration.
Duration at(int milliseconds) { return std::chrono::milliseconds(milliseconds); }

// Takes every task in order, running each; returns the due times seen before each take.
std::vector<Duration> runAll(DueTaskList& list)
{
    std::vector<Duration> dues;
    // Stops only when nextDue is empty. Each task is taken and run before the next due time is
    // read.
    for (auto due = list.nextDue(); due; due = list.nextDue()) {
        dues.push_back(*due);
        list.takeNext()();
    }
    return dues;
}

// One submission to the list. `now` chooses addNow over add, `time` is the due time in
// milliseconds, and `name` is what the task records when it runs.
struct Step {
    bool now;
    int time;
    std::string name;
};

struct OrderCase {
    const char* title;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

TEST(DueTaskList, MergesTasksDueAtOnceWithTimedOnesByDueTimeThenSubmission)
{
    const std::vector<OrderCase> cases = {
        {"equal times keep submission order across both kinds",
         {{false, 0, "t1"}, {true, 0, "n1"}, {false, 0, "t2"}, {true, 0, "n2"}},
         {"t1", "n1", "t2", "n2"}},
        {"a timed task already due runs before a task posted at once after it",
         {{false, 5, "timed"}, {true, 10, "now"}},
         {"timed", "now"}},
        {"a task posted at once runs before a timed task due later",
         {{false, 20, "later"}, {true, 10, "now"}},
         {"now", "later"}},
        {"timed tasks by due time whatever their order",
         {{false, 30, "c"}, {false, 10, "a"}, {true, 0, "n"}, {false, 20, "b"}, {false, 10, "a2"}},
         {"n", "a", "a2", "b", "c"}},
        {"a clock read late keeps the order tasks were added in",
         {{true, 5, "first"}, {true, 3, "second"}, {false, 4, "timed"}},
         {"timed", "first", "second"}},
    };
    for (const OrderCase& c : cases) {
        DueTaskList list;
        std::vector<std::string> ran;
        for (const Step& step : c.steps) {
            // Each task records its name, so `ran` shows the order the list gave.
            auto task = [&ran, name = step.name] { ran.push_back(name); };
            if (step.now)
                list.addNow(at(step.time), task);
            else
                list.add(at(step.time), task);
        }
        runAll(list);
        EXPECT_EQ(ran, c.expected) << c.title;
    }
}

TEST(DueTaskList, RingKeepsOrderAndTagsWhenItWrapsAndGrows)
{
    DueTaskList list;
    std::vector<int> ran;
    int next = 0;
    const auto addSome = [&](int count) {
        for (int i = 0; i < count; ++i, ++next)
            list.addNow(
                at(next), [&ran, n = next] { ran.push_back(n); }, std::uint32_t(next % 3));
    };
    const auto takeSome = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // Starts at 99, which no task uses, so the check shows that takeNext wrote the tag.
            std::uint32_t tag = 99;
            list.takeNext(tag)();
            EXPECT_EQ(tag, std::uint32_t(ran.back() % 3)) << "task " << ran.back();
        }
    };
    // Wraps around the first ring, then grows it while wrapped, then wraps the grown one.
    addSome(12);
    // Counts in the list: 12 added and 9 taken leaves 3. Then 40 added makes 43, 30 taken leaves
    // 13, 25 added makes 38, and 38 taken leaves 0. In all, 77 tasks run in the order added.
    takeSome(9);
    addSome(40);
    takeSome(30);
    addSome(25);
    takeSome(38);

    std::vector<int> expected(77);
    for (int i = 0; i < 77; ++i)
        expected[std::size_t(i)] = i;
    EXPECT_EQ(ran, expected);
    EXPECT_FALSE(list.nextDue());
    EXPECT_EQ(list.pendingCount(), 0u);
}

TEST(DueTaskList, CancelledTaskKeepsItsPlaceButDoesNothingAndIsNotPending)
{
    DueTaskList list;
    std::vector<std::string> ran;
    TimerHandle cancelled = TimerHandle::make();
    list.add(
        at(10), [&] { ran.push_back("cancelled"); }, cancelled);
    list.addNow(at(0), [&] { ran.push_back("now"); });
    list.add(
        at(20), [&] { ran.push_back("kept"); }, TimerHandle::make());
    cancelled.cancel();

    // Only two of the three tasks count as pending, because the cancelled one is left out.
    EXPECT_EQ(list.pendingCount(), 2u);
    // The cancelled task's due time of 10 is still reported between the other two, but running it
    // adds nothing to `ran`.
    EXPECT_EQ(runAll(list), (std::vector<Duration>{at(0), at(10), at(20)}));
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "kept"}));
}

} // namespace
