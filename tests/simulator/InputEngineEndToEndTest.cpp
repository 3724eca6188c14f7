#include "engine/WholeTabletArea.h"
#include "simulator/KT202Road.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "simulator/SimulatedTablet.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using lv::platform::seconds;
// What the desktop sees of an event here: its type and where it happened.
using Seen = std::pair<std::uint32_t, QPointF>;

// One main display of 1000 x 500 driven by the whole tablet, set to 10000 x 5000 raw units, so a raw
// point is ten times its event-space point.
struct InputEngineEndToEndTest : ::testing::Test, KT202Road {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start({0, 0, 1000, 500}));
        wholeTabletOnTheDisplay(document());
    }

    static void wholeTabletOnTheDisplay(MPrefHandler& document)
    {
        ASSERT_TRUE(document.tabletInfo_pref);
        mapWholeTabletOntoAllScreens(document);
    }

    std::vector<Seen> seen()
    {
        std::vector<Seen> events;
        for (const auto& event : platform.eventSink().events())
            events.emplace_back(event.type, event.position);
        return events;
    }

};

TEST_F(InputEngineEndToEndTest, StrokeOfTheTabletReachesTheDesktopInOrderAndInTime)
{
    const auto interval = seconds(0.005);
    tablet->playPenSamples({{lv::ReportCode::Hover, 1000, 2000, 0},
                            {lv::ReportCode::Touch, 1500, 2000, 4000},
                            {lv::ReportCode::Touch, 2000, 2500, 4000},
                            {lv::ReportCode::Hover, 2000, 2500, 0},
                            {lv::ReportCode::Leave, 2000, 2500, 0}},
                           interval);

    platform.scheduler().runUntilIdle();
    EXPECT_EQ(seen(), (std::vector<Seen>{{24, {100, 200}}, {5, {100, 200}}})) << "only the hover so far";
    platform.scheduler().advance(interval);
    EXPECT_EQ(seen().size(), 3u) << "the touch one interval later";

    platform.scheduler().advance(seconds(1));
    const std::vector<Seen> expected = {
        {24, {100, 200}}, {5, {100, 200}}, // proximity entry
        {1, {150, 200}},                   // touch
        {6, {200, 250}},                   // move while touching
        {2, {200, 250}},                   // lift
        {5, {200, 250}}, {24, {200, 250}}, // proximity exit
    };
    EXPECT_EQ(seen(), expected);
    const auto& events = platform.eventSink().events();
    EXPECT_EQ(events[0].fields.at(38), 1) << "entering";
    EXPECT_EQ(events[6].fields.at(38), 0) << "leaving";
}

TEST_F(InputEngineEndToEndTest, UnpluggingMidStrokeReleasesTheButtonAndLeavesProximity)
{
    tablet->sendPenSample({lv::ReportCode::Hover, 1000, 2000, 0});
    tablet->sendPenSample({lv::ReportCode::Touch, 1500, 2000, 4000});
    tablet->sendPenSample({lv::ReportCode::Touch, 2000, 2500, 4000});
    platform.scheduler().runUntilIdle();
    platform.eventSink().clear();

    tablet->unplug();
    platform.scheduler().runUntilIdle();
    EXPECT_FALSE(manager->curDevice());
    EXPECT_EQ(seen(), (std::vector<Seen>{{2, {200, 250}}, {5, {200, 250}}, {24, {200, 250}}}))
        << "left up, then proximity exit, at the last position";

    platform.eventSink().clear();
    tablet->plugIn();
    platform.scheduler().runUntilIdle();
    EXPECT_TRUE(seen().empty()) << "nothing is left to release";
}

} // namespace
