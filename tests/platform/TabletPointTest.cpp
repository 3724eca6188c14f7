#include "platform/TabletPoint.h"
#include "support/DesktopEvents.h"

#include "platform/EventSink.h"
#include "platform/fake/RecordingEventSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using lv::platform::RecordingEventSink;
using lv::platform::SyntheticEvent;
using lv::platform::TabletPoint;
using lv::test::penSample;
using lv::test::withDelta;
using Fields = std::vector<std::pair<std::uint32_t, double>>;

// The event a sink without a pen path of its own records, written out as numbers: the numbered fields
// in the order the event holds them.
struct Numbers {
    std::uint32_t type;
    double x, y;
    std::int32_t button;
    std::uint64_t flags;
    Fields fields;

    bool operator==(const Numbers&) const = default;
};

void PrintTo(const Numbers& n, std::ostream* os)
{
    *os << "type " << n.type << " at (" << n.x << ", " << n.y << ") button " << n.button << " flags 0x" << std::hex
        << n.flags << std::dec;
    for (const auto& [field, value] : n.fields)
        *os << ' ' << field << '=' << value;
}

Numbers numbersOf(const SyntheticEvent& e)
{
    EXPECT_EQ(e.keyCode, 0);
    EXPECT_EQ(e.scrollLines, 0);
    return {e.type, e.position.x(), e.position.y(), e.mouseButton, e.flags, Fields(e.fields.begin(), e.fields.end())};
}

struct Case {
    std::string name;
    TabletPoint point;
    Numbers recorded;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The samples the engine makes of a stroke and the events it posted for them before it posted samples:
// moved 5, left down 1, left dragged 6, left up 2; fields 1 click state, 2 pressure, 4 and 5 the drag's
// deltas, 7 subtype (1 tablet point), 18 buttons, 19 tablet pressure, 20 and 21 the tilts.
std::vector<Case> cases()
{
    const TabletPoint firstDrag = penSample(6, {120, 55}, 0.75, -0.125, 0, 0x20000);
    return {
        {"HoverCarriesOnlyTheTilts",
         penSample(5, {100.5, 50.25}, 0.4, 0.25, -0.5, 0x100),
         {5, 100.5, 50.25, 0, 0x100, {{1, 1}, {7, 1}, {20, 0.25}, {21, -0.5}}}},
        {"TouchCarriesPressureAndButtons",
         penSample(1, {110, 50}, 0.625, 0, 0.125, 0x100),
         {1, 110, 50, 0, 0x100, {{1, 1}, {2, 0.625}, {7, 1}, {18, 1}, {20, 0}, {21, 0.125}}}},
        {"DragCarriesItsDeltasAndBothPressures",
         withDelta(firstDrag, {10, -5}),
         {6,
          120,
          55,
          0,
          0x20000,
          {{1, 1}, {2, 0.75}, {4, 10}, {5, -5}, {7, 1}, {18, 1}, {19, 0.75}, {20, -0.125}, {21, 0}}}},
        {"ADragWithoutASampleBeforeHasNoDeltas",
         firstDrag,
         {6, 120, 55, 0, 0x20000, {{1, 1}, {2, 0.75}, {7, 1}, {18, 1}, {19, 0.75}, {20, -0.125}, {21, 0}}}},
        {"LiftCarriesButtonsWithoutPressure",
         penSample(2, {120, 55}, 0, 0, 0, 0x100),
         {2, 120, 55, 0, 0x100, {{1, 1}, {7, 1}, {18, 1}, {20, 0}, {21, 0}}}},
    };
}

class DefaultTabletPoint : public testing::TestWithParam<Case> {};

TEST_P(DefaultTabletPoint, RecordsTheEventTheSampleStandsFor)
{
    RecordingEventSink sink;
    lv::platform::EventSink& asSink = sink;
    ASSERT_TRUE(asSink.postTabletPoint(GetParam().point));
    ASSERT_EQ(sink.events().size(), 1U);
    EXPECT_EQ(numbersOf(sink.events().front()), GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(TabletPoint, DefaultTabletPoint, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(TabletPoint, ARefusedSampleIsRefusedAsItsEventWouldBe)
{
    RecordingEventSink sink;
    sink.setRefused(true);
    lv::platform::EventSink& asSink = sink;
    EXPECT_FALSE(asSink.postTabletPoint(cases().front().point));
    EXPECT_TRUE(sink.events().empty());
}

} // namespace
