/*
 * Checks that a rate-limited log writes a burst of warnings in each interval and then adds one
 * note saying the rest will be counted. It also checks that the first line after the interval
 * reports how many were held back and over what span. Each test drives a virtual scheduler's
 * clock, so intervals pass without waiting. A recorder captures the Qt warnings for comparison.
 * The fixture builds the log on that clock with a burst of 3 in 60 s.
 */
#include "platform/RateLimitedLog.h"

#include "platform/fake/VirtualScheduler.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

using lv::platform::RateLimit;
using lv::platform::RateLimitedLog;
using lv::platform::seconds;
using lv::platform::VirtualScheduler;
using lv::test::RecordedMessages;

namespace {

Q_LOGGING_CATEGORY(lvStream, "lorvan.stream")

constexpr RateLimit kLimit{.burst = 3, .interval = seconds(60)};

// A stream of `count` warnings, each written when the log lets it; the number written.
int warn(RateLimitedLog& log, int count)
{
    int written = 0;
    for (int i = 0; i < count; ++i) {
        // The log is asked before each warning and only admitted ones are written, so the count
        // returned is the number of "short report" lines.
        if (log.admit()) {
            qCWarning(lvStream, "short report");
            ++written;
        }
    }
    return written;
}

struct RateLimitedLogTest : ::testing::Test {
    VirtualScheduler scheduler;
    RecordedMessages warnings{QtWarningMsg};
    // Declared after the scheduler so that its clock exists when the log is constructed.
    RateLimitedLog log{lvStream, "short reports", scheduler.clock(), kLimit};
};

TEST_F(RateLimitedLogTest, ABurstIsWrittenAndTheRestIsCountedWithOneNote)
{
    // Ten attempts with a burst of 3: three are written, the fourth brings the single note, and
    // the other seven leave no line but are counted.
    EXPECT_EQ(warn(log, 10), 3);

    EXPECT_EQ(warnings.lines(),
              QStringList({"short report", "short report", "short report",
                           "short reports: more than 3 in 60 s; the next are suppressed and counted"}));
    for (const auto& line : warnings.recorded())
        EXPECT_EQ(line.category, "lorvan.stream") << line.text.toStdString();
}

TEST_F(RateLimitedLogTest, TheFirstLineAfterTheIntervalSaysHowManyWereSuppressed)
{
    warn(log, 10);
    scheduler.advance(seconds(59.9));
    // Still at 59.9 s, both of these are counted too, making 7 + 2 = 9 held back.
    EXPECT_EQ(warn(log, 2), 0) << "still within the interval";
    warnings.clear();

    // 59.9 + 0.1 reaches exactly 60 s, so the next admitted line opens a new interval and is
    // preceded by the summary of the 9.
    scheduler.advance(seconds(0.1));
    EXPECT_EQ(warn(log, 1), 1);
    EXPECT_EQ(warnings.lines(), QStringList({"short reports: 9 more suppressed in the last 60 s", "short report"}));
}

TEST_F(RateLimitedLogTest, EachIntervalHasItsOwnBurstAndSummary)
{
    warn(log, 5);
    scheduler.advance(seconds(75));
    // At 75 s the first line opens the second interval: three are written and the fourth is
    // counted.
    EXPECT_EQ(warn(log, 4), 3);
    scheduler.advance(seconds(60));
    warnings.clear();

    // At 135 s, 60 s after the second interval began, so its summary reports the single line held
    // back in it.
    EXPECT_EQ(warn(log, 1), 1);
    EXPECT_EQ(warnings.linesWith("more suppressed"), QStringList({"short reports: 1 more suppressed in the last 60 s"}))
        << "the second interval started at its first line, 75 s in";
}

TEST_F(RateLimitedLogTest, AQuietStreamWritesEveryLineAndNoSummary)
{
    // Three per interval never exceed the burst, so five intervals give 15 plain lines with no
    // note and no summary.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(warn(log, 3), 3);
        scheduler.advance(seconds(60));
    }
    EXPECT_EQ(warnings.lines().size(), 15);
    EXPECT_TRUE(warnings.linesWith("suppressed").isEmpty());
}

TEST_F(RateLimitedLogTest, ALongSilenceIsNamedInTheSummary)
{
    warn(log, 4);
    // The summary names the time actually elapsed since the interval began, 3600 s, not the
    // configured 60 s.
    scheduler.advance(seconds(3600));
    warnings.clear();

    warn(log, 1);
    EXPECT_EQ(warnings.linesWith("more suppressed"),
              QStringList({"short reports: 1 more suppressed in the last 3600 s"}));
}

} // namespace
