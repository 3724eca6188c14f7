/*
 * Drives ReportRateTest in virtual time. A hover over the test button starts the clock and the
 * count, and each later plain touching report over the button adds one. Once a second has passed
 * since the hover, each counted report makes a new score: the count divided by the elapsed
 * seconds, cut to a whole number. recvReport returns whether a score was made. levelOf grades a
 * score against a model's own three bounds, or gives "-" for a model without a table.
 */
#include "support/Models.h"

#include "pages/maintenance/ReportRateTest.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

namespace lv::test {
namespace {

using platform::seconds;

// The test in virtual time, the pointer over the test button unless a case says otherwise.
struct ReportRateTestTest : ::testing::Test {
    // The pen hovers now, then touches `count` times, evenly until `after` seconds from the hover.
    void hoverThenTouch(int count, double after)
    {
        // Touch i lands at start + after × i / count, so the last touch comes exactly `after`
        // seconds in. For example, 200 touches over 1.25 s are 6.25 ms apart.
        const platform::Duration start = scheduler.now();
        test.recvReport(ReportCode::Hover, true);
        for (int i = 1; i <= count; ++i) {
            scheduler.advanceTo(start + seconds(after * i / count));
            test.recvReport(ReportCode::Touch, true);
        }
    }

    platform::VirtualScheduler scheduler;
    // The test reads its time from the virtual scheduler's clock, so time moves only through
    // advance and advanceTo.
    ReportRateTest test{scheduler.clock()};
};

TEST_F(ReportRateTestTest, TheScoreIsTheTouchingReportsPerSecondSinceTheHoverGradedForTheKT205)
{
    const struct {
        int touches;
        std::int32_t score;
        const char* grade;
    } cases[] = {{200, 160, "优"},   {199, 159, "良"}, {194, 155, "良"}, {193, 154, "一般"},
                 {182, 145, "一般"}, {181, 144, "差"}, {180, 144, "差"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touches);
        // Each case hovers again first, which restarts the count and the clock, so the cases do
        // not add up.
        hoverThenTouch(c.touches, 1.25);
        EXPECT_EQ(test.stabilityTestCount(), c.touches);
        EXPECT_EQ(test.score(), c.score);
        EXPECT_EQ(ReportRateTest::levelOf(kModelKT205, test.score()), QString::fromUtf8(c.grade));
    }
}

TEST_F(ReportRateTestTest, NoScoreIsMadeInTheFirstSecondAfterTheHover)
{
    test.recvReport(ReportCode::Hover, true);
    scheduler.advance(seconds(0.5));
    // Half a second after the hover the touch is counted, but it is too early to make a score.
    EXPECT_FALSE(test.recvReport(ReportCode::Touch, true));
    scheduler.advance(seconds(0.499));
    EXPECT_FALSE(test.recvReport(ReportCode::Touch, true));
    EXPECT_EQ(test.score(), 0);
    // Exactly one second after the hover is enough. The three touches counted so far give 3 / 1.0
    // = 3.
    scheduler.advance(seconds(0.001));
    EXPECT_TRUE(test.recvReport(ReportCode::Touch, true));
    EXPECT_EQ(test.score(), 3) << "three touching reports in a second";
}

TEST_F(ReportRateTestTest, TheClockStartsOnlyWhenThePenHoversOverTheButton)
{
    scheduler.advance(seconds(30));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(test.recvReport(ReportCode::Touch, true)) << "no hover yet";
    EXPECT_EQ(test.stabilityTestCount(), 0);
    // A hover off the button starts nothing, so the touch two seconds later is still ignored.
    test.recvReport(ReportCode::Hover, false);
    scheduler.advance(seconds(2));
    EXPECT_FALSE(test.recvReport(ReportCode::Touch, true)) << "the hover was elsewhere";
    EXPECT_EQ(test.score(), 0);
}

TEST_F(ReportRateTestTest, OnlyPlainHoveringAndTouchingReportsOverTheButtonCount)
{
    hoverThenTouch(150, 1.0);
    ASSERT_EQ(test.score(), 150);
    // Every code other than plain Hover and Touch is rejected even over the button, including
    // values outside the named set.
    for (const ReportCode code :
         {ReportCode::HoverLower, ReportCode::TouchLower, ReportCode::HoverUpper, ReportCode::TouchUpper,
          ReportCode::Leave, ReportCode::KeyWord, ReportCode::KeyByte, ReportCode(0x00), ReportCode(0xA6)})
        EXPECT_FALSE(test.recvReport(code, true));
    scheduler.advance(seconds(0.5));
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(test.recvReport(ReportCode::Touch, false)) << "off the button";
    EXPECT_EQ(test.stabilityTestCount(), 150);
    EXPECT_EQ(test.score(), 150) << "the last score stays";

    // 151 counted reports over the 1.5 s since the hover give 100.67, cut to 100.
    EXPECT_TRUE(test.recvReport(ReportCode::Touch, true)) << "back on the button the count goes on";
    EXPECT_EQ(test.stabilityTestCount(), 151);
    EXPECT_EQ(test.score(), 100) << "151 reports in 1.5 s";
}

TEST_F(ReportRateTestTest, HoveringAgainRestartsTheCountAndTheClock)
{
    hoverThenTouch(300, 2.0);
    // The second hover drops the 300 earlier touches, so 170 touches over the new second score
    // 170.
    hoverThenTouch(170, 1.0);
    EXPECT_EQ(test.stabilityTestCount(), 170);
    EXPECT_EQ(test.score(), 170);
}

TEST(ReportRateTestLevels, EachModelHasItsOwnBoundsAndOtherModelsNoGrade)
{
    const struct {
        const QString& model;
        std::int32_t excellent, good, fair;
    } tables[] = {{kModelKT205, 160, 155, 145}, {kModelKT203, 176, 171, 161}, {kModelKT202, 170, 165, 155}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.model.toStdString());
        // A score above every bound still grades best and 0 grades worst. Each bound itself
        // belongs to the higher grade.
        EXPECT_EQ(ReportRateTest::levelOf(t.model, 1000), "优");
        EXPECT_EQ(ReportRateTest::levelOf(t.model, t.excellent), "优");
        EXPECT_EQ(ReportRateTest::levelOf(t.model, t.excellent - 1), "良");
        EXPECT_EQ(ReportRateTest::levelOf(t.model, t.good), "良");
        EXPECT_EQ(ReportRateTest::levelOf(t.model, t.good - 1), "一般");
        EXPECT_EQ(ReportRateTest::levelOf(t.model, t.fair), "一般");
        EXPECT_EQ(ReportRateTest::levelOf(t.model, t.fair - 1), "差");
        EXPECT_EQ(ReportRateTest::levelOf(t.model, 0), "差");
    }
    // Models without a table, and an empty name, grade "-" whatever the score.
    for (const QString& model : {kModelKT201, kModelKT204, kModelKT220, QString()})
        EXPECT_EQ(ReportRateTest::levelOf(model, 200), "-") << model.toStdString();
}

} // namespace
} // namespace lv::test
