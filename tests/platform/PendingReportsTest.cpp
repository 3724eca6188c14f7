/*
 * Checks PendingReports, which copies each added report into a numbered slot and hands it back
 * once through take, in whatever order the takes come. At most kMaxWaiting reports wait at a time.
 * Adding one more drops the oldest together with its origin, and the warnings about drops are
 * limited per minute by the clock given to the constructor. Slots keep their buffers after a take,
 * so a later report can reuse the same allocation.
 */
#include "platform/PendingReports.h"

#include "platform/fake/VirtualScheduler.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <memory>

using lv::platform::PendingReports;
using lv::platform::seconds;
using lv::platform::VirtualScheduler;
using lv::test::RecordedMessages;

namespace {

// The origin's shared part shows whether a slot still holds it.
using Pending = PendingReports<std::shared_ptr<int>>;

TEST(PendingReports, ReportsAreTakenByNumberInTheOrderTheirTasksRun)
{
    Pending pending;
    const auto origin = std::make_shared<int>(7);
    // The reader reuses its buffer for the next read as soon as the report is added.
    QByteArray readerBuffer("\x07\x20\x01", 3);
    // add copies the bytes, so overwriting and then zeroing readerBuffer afterwards does not
    // change what take returns.
    const std::uint64_t first = pending.add(origin, readerBuffer);
    readerBuffer = QByteArray("\x08\x21", 2);
    const std::uint64_t second = pending.add(nullptr, readerBuffer);
    readerBuffer.fill('\0');

    // Two reader threads may queue their tasks in the other order.
    Pending::Report report;
    // Taking the second number first succeeds and leaves the first report waiting.
    ASSERT_TRUE(pending.take(second, report));
    EXPECT_EQ(report.origin, nullptr);
    EXPECT_EQ(report.data, QByteArray("\x08\x21", 2));
    EXPECT_EQ(pending.waitingCount(), 1u);

    ASSERT_TRUE(pending.take(first, report));
    EXPECT_EQ(report.origin, origin);
    EXPECT_EQ(report.data, QByteArray("\x07\x20\x01", 3));
    EXPECT_EQ(pending.waitingCount(), 0u);
    // The two holders are the test's origin and report.origin; the emptied slot holds none.
    EXPECT_EQ(origin.use_count(), 2) << "the slot let go of its origin";

    EXPECT_FALSE(pending.take(first, report)) << "taken twice";
    // 0 is never handed out as a number, so taking it fails.
    EXPECT_FALSE(pending.take(0, report));
    EXPECT_FALSE(pending.take(99, report)) << "never added";
}

TEST(PendingReports, HandledReportsLeaveTheirBuffersToTheNextOnes)
{
    Pending pending;
    Pending::Report report;
    ASSERT_TRUE(pending.take(pending.add(nullptr, QByteArray(64, 'a')), report));
    const char* block = report.data.constData();
    // Drops the caller's share of the first block, so the slot's buffer is no longer shared and
    // can be written in place.
    report.data = QByteArray();

    ASSERT_TRUE(pending.take(pending.add(nullptr, QByteArray(64, 'b')), report));
    EXPECT_EQ(report.data, QByteArray(64, 'b'));
    // Equal pointers show that the second report was copied into the block the first one used.
    EXPECT_EQ(report.data.constData(), block);
}

TEST(PendingReports, AReportWhoseTaskNeverRunsIsDroppedOnceTheQueueBehindItIsFull)
{
    Pending pending;
    const auto lost = std::make_shared<int>(1);
    const std::uint64_t never = pending.add(lost, QByteArray(1, 'x'));
    Pending::Report report;
    // never plus kMaxWaiting - 1 more fill the queue exactly, with nothing dropped yet.
    for (std::size_t i = 1; i < Pending::kMaxWaiting; ++i)
        ASSERT_NE(pending.add(nullptr, QByteArray(1, 'y')), 0u);
    EXPECT_EQ(pending.waitingCount(), Pending::kMaxWaiting);
    // The test's lost and the slot holding never.
    EXPECT_EQ(lost.use_count(), 2);

    // One over the limit: never, the oldest, is dropped and its origin released, so the count
    // stays at kMaxWaiting.
    const std::uint64_t next = pending.add(nullptr, QByteArray(1, 'z'));
    EXPECT_EQ(pending.waitingCount(), Pending::kMaxWaiting);
    EXPECT_EQ(lost.use_count(), 1) << "the oldest was dropped with its origin";
    EXPECT_FALSE(pending.take(never, report));
    ASSERT_TRUE(pending.take(next, report));
    EXPECT_EQ(report.data, QByteArray(1, 'z'));
}

// A queue that stopped would drop one report for every new one; the log names the first few only.
TEST(PendingReports, DropsOfAStoppedQueueAreWarnedAboutAFewTimesAMinute)
{
    VirtualScheduler scheduler;
    Pending pending(scheduler.clock());
    // The queue is filled before warnings are recorded, so only the drops below are counted.
    for (std::size_t i = 0; i < Pending::kMaxWaiting; ++i)
        pending.add(nullptr, QByteArray(1, 'x'));
    const RecordedMessages warnings(QtWarningMsg);

    // Each of these 20 adds drops the oldest waiting report: five drops are named, one line says
    // further drops are suppressed, and the other 15 are only counted.
    for (int i = 0; i < 20; ++i)
        pending.add(nullptr, QByteArray(1, 'y'));
    EXPECT_EQ(warnings.linesWith("was never handed over; dropped").size(), 5);
    EXPECT_EQ(warnings.linesWith("input report 1 was never handed over").size(), 1) << "the oldest went first";
    EXPECT_EQ(warnings.linesWith("suppressed").size(), 1);

    // After 60 virtual seconds, the next drop first reports the 15 suppressed drops and then names
    // report 21, the oldest left after reports 1 to 20 went. That makes 8 lines in all: 5 named
    // drops, the suppressed notice, the summary and the new drop.
    scheduler.advance(seconds(60));
    pending.add(nullptr, QByteArray(1, 'z'));
    EXPECT_EQ(warnings.linesWith("dropped input reports: 15 more suppressed in the last 60 s").size(), 1);
    EXPECT_EQ(warnings.linesWith("input report 21 was never handed over").size(), 1);
    EXPECT_EQ(warnings.linesIn("lorvan.platform").size(), 8);
}

} // namespace
