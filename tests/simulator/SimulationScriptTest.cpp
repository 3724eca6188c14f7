/*
 * Checks that a simulation script, started on the connected tablet's road, plays rounds of pen and
 * express-key input whose events reach the desktop as lines of a timed text log. SetUp fixes the
 * display and tablet ranges, then swaps a logging event sink into the installed services, stamped
 * by the virtual scheduler's clock; TearDown puts the previous services back. Each test advances
 * virtual time and compares the whole log text. Together they cover one round, its repeat after a
 * pause, silence after stop, and when finishRound calls back.
 */
#include "support/Models.h"
#include "support/TabletRoad.h"
#include "support/WholeTabletArea.h"

#include "platform/LoggingEventSink.h"
#include "prefs/MPrefHandler.h"
#include "simulator/SimulationScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace lv::test {
namespace {

using lv::platform::Services;
using lv::platform::seconds;

// One round's log from its start at 0 s. Samples 40 ms apart; the first express key (Undo: Control+Z)
// half a second after the pen left, held for 0.15 s.
const std::string kRound = "0.000 proximity-in x=800.0 y=600.0\n"
                           "0.000 move x=800.0 y=600.0\n"
                           "0.040 move x=900.0 y=650.0 tilt=0.000,0.000 click=1\n"
                           "0.080 left-down x=1000.0 y=700.0 pressure=0.125 tilt=0.111,0.000 click=1\n"
                           "0.120 left-dragged x=1200.0 y=750.0 pressure=0.250 tilt=0.167,-0.056 click=1\n"
                           "0.160 left-dragged x=1400.0 y=800.0 pressure=0.375 tilt=0.222,-0.111 click=1\n"
                           "0.200 left-dragged x=1600.0 y=850.0 pressure=0.500 tilt=0.222,-0.111 click=1\n"
                           "0.240 left-dragged x=1800.0 y=900.0 pressure=0.375 tilt=0.167,-0.056 click=1\n"
                           "0.280 left-dragged x=2000.0 y=950.0 pressure=0.250 tilt=0.111,0.000 click=1\n"
                           "0.320 left-dragged x=2200.0 y=1000.0 pressure=0.125 tilt=0.056,0.056 click=1\n"
                           "0.360 left-up x=2200.0 y=1000.0 tilt=0.056,0.056 click=1\n"
                           "0.400 move x=2200.0 y=1000.0\n"
                           "0.400 proximity-out x=2200.0 y=1000.0\n"
                           "0.900 key-down code=6 flags=0x40000\n"
                           "1.050 key-up code=6\n";

// The simulation mode's road, whose events go to the event log. The KT202's whole
// 50800 x 31750 surface drives one display of 5080 x 3175, so an event-space point is a tenth of the
// raw point; pressure is linear over 0 to 8000 and tilt is read as degrees over 90.
struct SimulationScriptTest : ::testing::Test, TabletRoad {
    void SetUp() override
    {
        // tmpfile can fail and return null, and every later read of the log goes through this
        // handle.
        ASSERT_NE(logFile, nullptr);
        platform.displays().setDisplays(
            {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 5080, 3175}, true)});
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));

        MPrefHandler& document = this->document();
        mapWholeTabletOntoAllScreens(document);
        // These maxima set the scaling. With 50800 raw units over a 5080-wide display, a logged x
        // of 800.0 comes from a raw 8000.
        document.tabletInfo_pref->maxWidth = 50800;
        document.tabletInfo_pref->maxHeight = 31750;
        document.tabletInfo_pref->maxPress = 8000;
        document.tabletInfo_pref->maxTiltX = 60;
        document.tabletInfo_pref->maxTiltY = 60;
        document.tabletInfo_pref->noSupportTilt = false;
        document.pen_yg_pref.reset();

        // The sink stamps each line with the virtual clock, so logged times follow scheduler
        // advances rather than wall time.
        log = std::make_unique<lv::platform::LoggingEventSink>(logFile, platform.scheduler().clock());
        Services::Set set = Services::installed();
        set.eventSink = log.get();
        // install returns the set it replaced, which is kept so TearDown can restore it.
        previous = Services::install(set);
    }

    void TearDown() override
    {
        // Restores only if SetUp got as far as creating the sink. An earlier failed assertion
        // leaves log empty and the services untouched.
        if (log)
            Services::install(previous);
        if (logFile)
            std::fclose(logFile);
    }

    std::string logged() const
    {
        std::string text;
        // Reads from the start, then puts the position back at the end, so the sink's later lines
        // append after what was read.
        std::rewind(logFile);
        for (int c = std::fgetc(logFile); c != EOF; c = std::fgetc(logFile))
            text.push_back(char(c));
        std::fseek(logFile, 0, SEEK_END);
        return text;
    }

    std::FILE* logFile = std::tmpfile();
    std::unique_ptr<lv::platform::LoggingEventSink> log;
    Services::Set previous;
};

TEST_F(SimulationScriptTest, OneRoundIsAStrokeAndAnExpressKeyThenTheRoundStartsAgain)
{
    SimulationScript script(*tablet, platform.scheduler().mainQueue());
    script.start();
    // Three seconds covers the round's 1.05 s plus its 2 s pause, stopping just short of the next
    // round at 3.05 s.
    platform.scheduler().advance(seconds(3.0));

    EXPECT_EQ(logged(), kRound);

    // 0.05 s more reaches 3.05 s, where the second round's first two lines appear.
    platform.scheduler().advance(seconds(0.05));
    const std::string again = kRound
                            + "3.050 proximity-in x=800.0 y=600.0\n"
                              "3.050 move x=800.0 y=600.0\n";
    EXPECT_EQ(logged(), again) << "after a 2 s pause the pen comes back";

    script.stop();
    platform.scheduler().advance(seconds(10));
    EXPECT_EQ(logged(), again) << "nothing after stop";
}

TEST_F(SimulationScriptTest, FinishingLetsTheRoundInProgressEndThenStops)
{
    lv::platform::VirtualScheduler& scheduler = platform.scheduler();
    SimulationScript script(*tablet, scheduler.mainQueue());
    // Times count from here.
    const lv::platform::Duration start = scheduler.now();
    std::vector<lv::platform::Duration> finished;
    // Each callback records its time relative to start, so the expectations below read the moment
    // each finish completed.
    const auto finish = [&] { script.finishRound([&] { finished.push_back(scheduler.now() - start); }); };

    finish();
    EXPECT_EQ(finished, std::vector<lv::platform::Duration>{seconds(0)}) << "not playing: at once";
    EXPECT_EQ(logged(), "");

    script.start();
    // At 0.2 s the pen is down mid-stroke, so finishing has to wait for the key-up at 1.05 s.
    scheduler.advance(seconds(0.2));
    finish();
    scheduler.advance(seconds(10));
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished.back(), seconds(1.05)) << "mid-stroke: at the express key's release";
    EXPECT_EQ(logged(), kRound) << "the round ends whole and no other starts";

    // Started again at 10.2 s, its round ends at 11.25 s and the next one would start at 13.25 s.
    script.start();
    // This lands at 12.2 s, inside the pause after the round that ended at 11.25 s, so finishing
    // completes at once.
    scheduler.advance(seconds(2.0));
    const std::string beforeFinish = logged();
    finish();
    ASSERT_EQ(finished.size(), 3u);
    EXPECT_EQ(finished.back(), seconds(12.2)) << "between rounds: at once";
    scheduler.advance(seconds(10));
    EXPECT_EQ(logged(), beforeFinish) << "the next round never starts";
}

} // namespace
} // namespace lv::test
