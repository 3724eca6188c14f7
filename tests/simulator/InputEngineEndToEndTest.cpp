/*
 * Drives a simulated KT202 through the whole input road in virtual time and checks what the fake
 * desktop receives. SetUp sets up one display and maps the whole tablet onto it, so each raw pen
 * coordinate divided by ten gives the event position. One test records a stroke with
 * CollectedSamples, has the tablet play it at a fixed interval and checks both the order of events
 * and when they arrive. The other test unplugs mid-stroke and checks the release and proximity
 * exit that follow, then that replugging adds nothing.
 */
#include "support/DesktopEvents.h"
#include "support/Models.h"
#include "support/PenActions.h"
#include "support/TabletRoad.h"
#include "support/WholeTabletArea.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lv::test {
namespace {

using platform::seconds;
// What the desktop sees of an event here: its type and where it happened.
using Seen = std::pair<std::uint32_t, QPointF>;

// A pen's samples kept instead of sent, to be played at a rate.
class CollectedSamples : public TabletReportTarget {
public:
    // Samples are kept in order; playPenSamples later sends them one interval apart.
    void penReport(const SimulatedReports::PenSample& sample) override { samples.push_back(sample); }
    // The stroke below is made only of pen samples, so any key report counts as a failure.
    void keyReport(std::uint16_t) override { ADD_FAILURE() << "a stroke has no key reports"; }

    std::vector<SimulatedReports::PenSample> samples;
};

// One main display of 1000 x 500 driven by a KT202's whole tablet, set to 10000 x 5000 raw units, so a
// raw point is ten times its event-space point.
struct InputEngineEndToEndTest : ::testing::Test, TabletRoad {
    void SetUp() override
    {
        platform.displays().setDisplays(
            {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1000, 500}, true)});
        // SetUp stops here if connecting fails, since every later step needs the KT202 as the
        // current device.
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
        ASSERT_TRUE(document().tabletInfo_pref);
        mapWholeTabletOntoAllScreens(document());
    }

    // Every field except type and position is dropped, so whole event sequences compare with ==.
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
    CollectedSamples stroke;
    PenActions drawing(stroke);
    // Raw point 1000,2000 arrives on the desktop as 100,200.
    drawing.hover(1000, 2000);
    drawing.touch(1500, 2000, 4000);
    drawing.touch(2000, 2500);
    drawing.lift();
    drawing.leave();
    const auto interval = seconds(0.005);
    tablet->playPenSamples(stroke.samples, interval);

    // Only what is due now runs, which is the first sample: the hover gives a proximity entry and
    // a move.
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(seen(),
              (std::vector<Seen>{{EventType::kTabletProximity, {100, 200}}, {EventType::kMouseMoved, {100, 200}}}))
        << "only the hover so far";
    // One interval later the touch adds a mouse-down, the third event.
    platform.scheduler().advance(interval);
    EXPECT_EQ(seen().size(), 3u) << "the touch one interval later";

    // One second is far past all five samples at 5 ms apart.
    platform.scheduler().advance(seconds(1));
    const std::vector<Seen> expected = {
        {EventType::kTabletProximity, {100, 200}},  {EventType::kMouseMoved, {100, 200}},      // proximity entry
        {EventType::kLeftMouseDown, {150, 200}},                                               // touch
        {EventType::kLeftMouseDragged, {200, 250}},                                            // move while touching
        {EventType::kLeftMouseUp, {200, 250}},                                                 // lift
        {EventType::kMouseMoved, {200, 250}},       {EventType::kTabletProximity, {200, 250}}, // proximity exit
    };
    EXPECT_EQ(seen(), expected);
    const auto& events = platform.eventSink().events();
    // The first and seventh events are the two proximity events, and their enter field tells entry
    // from exit.
    EXPECT_EQ(events[0].fields.at(EventField::kProximityEnter), 1) << "entering";
    EXPECT_EQ(events[6].fields.at(EventField::kProximityEnter), 0) << "leaving";
}

TEST_F(InputEngineEndToEndTest, UnpluggingMidStrokeReleasesTheButtonAndLeavesProximity)
{
    // This stroke goes straight through the fixture's pen; nothing is collected for later playing.
    pen.hover(1000, 2000);
    pen.touch(1500, 2000, 4000);
    pen.touch(2000, 2500);
    // What the stroke produced is taken away, so seen() below holds only what unplugging caused.
    takeEvents();

    tablet->unplug();
    platform.scheduler().runUntilIdle();
    EXPECT_FALSE(manager->curDevice());
    EXPECT_EQ(seen(), (std::vector<Seen>{{EventType::kLeftMouseUp, {200, 250}},
                                         {EventType::kMouseMoved, {200, 250}},
                                         {EventType::kTabletProximity, {200, 250}}}))
        << "left up, then proximity exit, at the last position";

    takeEvents();
    tablet->plugIn();
    // After the tablet is plugged in again, no button is held, so no release follows.
    ASSERT_NO_FATAL_FAILURE(waitUntilCurrent());
    EXPECT_TRUE(seen().empty()) << "nothing is left to release";
}

} // namespace
} // namespace lv::test
