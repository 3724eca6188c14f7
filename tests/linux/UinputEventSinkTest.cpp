/*
 * Drives UinputEventSink against non-blocking pipes that stand in for the uinput descriptors, and
 * compares the input_event triples read back with frames written out by hand. Two plain tests
 * cover routing by device and the refusal of events. The parameterized table plays each SampleCase
 * twice: once through postTabletPoint and once through post with the SyntheticEvent the sample
 * stands for. It does this with one pipe per device, and again with one shared pipe so that the
 * order across devices shows. Every sink takes its clock from a VirtualScheduler and uses a 1920
 * by 1080 root.
 */
#include "support/DesktopEvents.h"

#include "linux/UinputEventSink.h"
#include "linux/UinputWrites.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <linux/input.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using lv::platform::SyntheticEvent;
using lv::platform::TabletPoint;
using lv::platform::UinputDevice;
using lv::platform::UinputEventSink;
using lv::platform::UinputWrite;
using lv::platform::VirtualScheduler;
using lv::test::concat;
using lv::test::eventAt;
using lv::test::K;
using lv::test::kControl;
using lv::test::kNoModifiers;
using lv::test::KSYN;
using lv::test::kShift;
using lv::test::P;
using lv::test::penAt;
using lv::test::penSample;
using lv::test::PSYN;
using lv::test::withDelta;
namespace EventType = lv::platform::EventType;
namespace EventField = lv::platform::EventField;

namespace {

using Triple = std::tuple<int, int, int>;

// Stands in for one device's descriptor: the sink writes into m_fds[1], and drain reads whole
// input_event records back out of m_fds[0].
class Pipe {
public:
    // O_NONBLOCK lets drain stop when the pipe is empty instead of blocking the test.
    Pipe() { EXPECT_EQ(::pipe2(m_fds.data(), O_NONBLOCK), 0); }
    ~Pipe()
    {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    int writeEnd() const { return m_fds[1]; }

    // Every input_event waiting in the pipe as (type, code, value).
    std::vector<Triple> drain() const
    {
        std::vector<Triple> events;
        input_event event{};
        ssize_t n = 0;
        // Reads one record at a time; the loop ends on the first read that is not exactly one
        // record, which on an empty non-blocking pipe returns -1.
        while ((n = ::read(m_fds[0], &event, sizeof event)) == static_cast<ssize_t>(sizeof event))
            events.emplace_back(event.type, event.code, event.value);
        // A positive count here means fewer bytes than one input_event were left, so a record was
        // torn.
        EXPECT_LE(n, 0) << "a partial input_event in the pipe";
        return events;
    }

private:
    std::array<int, 2> m_fds{-1, -1};
};

TEST(UinputEventSink, WritesEachDevicesFramesToItsDescriptor)
{
    VirtualScheduler scheduler;
    // Each device has its own pipe, so this test checks only the order within each device, not the
    // order between them.
    Pipe pen, mouse, keyboard;
    UinputEventSink sink(pen.writeEnd(), mouse.writeEnd(), keyboard.writeEnd(), QRectF(0, 0, 1920, 1080),
                         scheduler.clock());

    SyntheticEvent touch;
    touch.type = EventType::kLeftMouseDown;
    touch.position = QPointF(640, 360);
    touch.flags = 0x40000;
    touch.fields = {{EventField::kSubtype, 1}, {EventField::kPressure, 1.0}};
    SyntheticEvent wheel;
    wheel.type = EventType::kScrollWheel;
    wheel.scrollLines = -2;
    EXPECT_TRUE(sink.post(touch));
    EXPECT_TRUE(sink.post(wheel));

    EXPECT_EQ(
        keyboard.drain(),
        (std::vector<Triple>{
            {EV_KEY, KEY_LEFTCTRL, 1}, {EV_SYN, SYN_REPORT, 0}, {EV_KEY, KEY_LEFTCTRL, 0}, {EV_SYN, SYN_REPORT, 0}}));
    // With the pen out of proximity, the touch first enters proximity at pressure 0 in a frame of
    // its own, then presses in a second frame; a pressure of 1.0 writes the maximum, 8191.
    EXPECT_EQ(pen.drain(), (std::vector<Triple>{{EV_KEY, BTN_TOOL_PEN, 1},
                                                {EV_ABS, ABS_X, 640},
                                                {EV_ABS, ABS_Y, 360},
                                                {EV_ABS, ABS_PRESSURE, 0},
                                                {EV_SYN, SYN_REPORT, 0},
                                                {EV_KEY, BTN_TOUCH, 1},
                                                {EV_ABS, ABS_X, 640},
                                                {EV_ABS, ABS_Y, 360},
                                                {EV_ABS, ABS_PRESSURE, 8191},
                                                {EV_SYN, SYN_REPORT, 0}}));
    // The wheel is written twice in one frame: -2 lines on REL_WHEEL, and 120 units per line,
    // -240, on REL_WHEEL_HI_RES.
    EXPECT_EQ(mouse.drain(), (std::vector<Triple>{
                                 {EV_REL, REL_WHEEL, -2}, {EV_REL, REL_WHEEL_HI_RES, -240}, {EV_SYN, SYN_REPORT, 0}}));
}

TEST(UinputEventSink, AFailedWriteOrAnInexpressibleEventIsRefused)
{
    VirtualScheduler scheduler;
    Pipe pen, keyboard;
    // The mouse descriptor is -1, so every write to the mouse fails.
    UinputEventSink sink(pen.writeEnd(), -1, keyboard.writeEnd(), QRectF(0, 0, 1920, 1080), scheduler.clock());

    SyntheticEvent wheel;
    wheel.type = EventType::kScrollWheel;
    wheel.scrollLines = 1;
    // The wheel goes only to the mouse, whose write fails, so post returns false.
    EXPECT_FALSE(sink.post(wheel));

    SyntheticEvent unknownKey;
    unknownKey.type = EventType::kKeyDown;
    unknownKey.keyCode = 0x7FFF;
    // A key code the key tables do not list is refused before anything is written, so the keyboard
    // pipe stays empty.
    EXPECT_FALSE(sink.post(unknownKey));
    EXPECT_TRUE(keyboard.drain().empty());
}

// The direct entry for pen samples, against frames written out by hand in the order they are made.
// Posting the event the sample stands for must write the same bytes, so both entries play each case.

// Event-space points and the root pixels they land on.
const QPointF A(100.4, 200.6); // 100, 201
// Whole numbers land on the same pixel.
const QPointF B(300, 400);
const QPointF C(1919.6, 0.2); // 1919 (the last pixel), 0

// These helpers build the TabletPoint for each pen phase; the case table combines them with setup
// steps.
TabletPoint hover(QPointF at) { return penSample(EventType::kMouseMoved, at); }
TabletPoint touchDown(QPointF at, double pressure) { return penSample(EventType::kLeftMouseDown, at, pressure); }
TabletPoint drag(QPointF at, QPointF delta, double pressure, double tiltX = 0, double tiltY = 0)
{
    // The delta rides on the sample; the expected frames hold only position, pressure and tilt.
    return withDelta(penSample(EventType::kLeftMouseDragged, at, pressure, tiltX, tiltY), delta);
}

// The second click of the engine's double-click assist, posted while the pen touches: the rest of that
// touch moves without pressing again.
SyntheticEvent secondClickDown(QPointF at)
{
    return eventAt(EventType::kLeftMouseDown, at, {{EventField::kClickState, 2}, {EventField::kPressure, 1}});
}

// One table row: the state to start from, the samples played through the entry under test, and
// every write they must produce, across all devices.
struct SampleCase {
    std::string name;
    // Brings the devices into the state the case starts from; what it writes is not checked.
    std::vector<std::variant<TabletPoint, SyntheticEvent>> setup;
    std::vector<TabletPoint> samples;
    std::vector<UinputWrite> expected;
};

// gtest prints a parameter through this overload, so failure messages show the case name instead
// of raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

// Floor 491 (6 % of 8191); a touch of pressure p writes 491 + round(p * 7700). Tilt is p * 90 degrees,
// halves away from zero, and y turns over.
std::vector<SampleCase> sampleCases()
{
    std::vector<SampleCase> all;
    all.push_back({"HoverEntersProximityInAFrameOfItsOwn",
                   {},
                   {penSample(EventType::kMouseMoved, A, 0, 0.5, 0.2)},
                   concat({{P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 100), P(EV_ABS, ABS_Y, 201),
                            P(EV_ABS, ABS_PRESSURE, 0), PSYN},
                           penAt(100, 201, 0, 45, -18)})});
    // Pressure 0.5 gives 491 + 3850 = 4341. Tilt -0.25 gives -22.5, rounded away from zero to -23;
    // tilt y 0.25 gives 23, turned over to -23.
    all.push_back({"TouchWithPressureAndTilts",
                   {hover(A)},
                   {penSample(EventType::kLeftMouseDown, B, 0.5, -0.25, 0.25)},
                   concat({{P(EV_KEY, BTN_TOUCH, 1)}, penAt(300, 400, 4341, -23, -23)})});
    // Pressure 0.25 gives 491 + 1925 = 2416, and C lands on (1919, 0). Tilts 1.5 and -1 give 135
    // and -90 degrees, clamped to 90 and -90, and the turned-over y becomes 90. BTN_TOUCH is not
    // written again while the touch holds.
    all.push_back({"DragKeepsTheTouchAndClampsToTheRootAndTheTiltRange",
                   {hover(A), touchDown(A, 0.5)},
                   {drag(B, {199, 199}, 0.25), drag(C, {1619, -399}, 1.0, 1.5, -1)},
                   concat({penAt(300, 400, 2416), penAt(1919, 0, 8191, 90, 90)})});
    // After the second click the touch counts as spent, so the drag writes BTN_TOUCH 0 and
    // pressure 0 despite its pressure of 0.5.
    all.push_back({"ADragAfterAPenClickSpentTheTouchHovers",
                   {hover(A), touchDown(A, 0.5), secondClickDown(A)},
                   {drag(B, {199, 199}, 0.5)},
                   concat({{P(EV_KEY, BTN_TOUCH, 0)}, penAt(300, 400, 0)})});
    all.push_back({"LiftEndsTheTouch",
                   {hover(A), touchDown(A, 0.5)},
                   {penSample(EventType::kLeftMouseUp, B)},
                   concat({{P(EV_KEY, BTN_TOUCH, 0)}, penAt(300, 400, 0)})});
    // The modifiers are pressed once, in one keyboard frame before the first pen frame. They stay
    // held through the second sample with the same flags, and are released together before the
    // sample that has none.
    all.push_back({"ModifierFlagsHeldGoToTheKeyboardBeforeThePen",
                   {hover(A)},
                   {penSample(EventType::kMouseMoved, B, 0, 0, 0, kShift | kControl),
                    penSample(EventType::kMouseMoved, B, 0, 0, 0, kShift | kControl),
                    penSample(EventType::kMouseMoved, A, 0, 0, 0, kNoModifiers)},
                   concat({{K(KEY_LEFTSHIFT, 1), K(KEY_LEFTCTRL, 1), KSYN},
                           penAt(300, 400, 0),
                           penAt(300, 400, 0),
                           {K(KEY_LEFTSHIFT, 0), K(KEY_LEFTCTRL, 0), KSYN},
                           penAt(100, 201, 0)})});
    return all;
}

// The writes as a pipe holds them: of one device, or of all when they share the pipe.
std::vector<Triple> triples(const std::vector<UinputWrite>& writes, std::optional<UinputDevice> device = std::nullopt)
{
    std::vector<Triple> all;
    for (const UinputWrite& w : writes) {
        if (!device || w.device == *device)
            all.emplace_back(w.type, w.code, w.value);
    }
    return all;
}

// Chooses which of the sink's two entries plays the samples: postTabletPoint directly, or post
// with the SyntheticEvent the sample stands for.
enum class Entry { Sample, ItsEvent };

void PrintTo(Entry entry, std::ostream* os) { *os << (entry == Entry::Sample ? "the sample" : "its event"); }

class SampleTable : public testing::TestWithParam<std::tuple<SampleCase, Entry>> {
protected:
    // Plays the case on a sink writing to these descriptors: the setup as it stands, then the samples
    // through the entry under test.
    void play(int penFd, int mouseFd, int keyboardFd, const std::function<void()>& drainSetup)
    {
        const auto& [c, entry] = GetParam();
        UinputEventSink sink(penFd, mouseFd, keyboardFd, QRectF(0, 0, 1920, 1080), scheduler.clock());
        for (const auto& step : c.setup) {
            if (const auto* point = std::get_if<TabletPoint>(&step))
                ASSERT_TRUE(sink.postTabletPoint(*point));
            else
                ASSERT_TRUE(sink.post(std::get<SyntheticEvent>(step)));
        }
        // Discards what the setup wrote, so only the samples' writes are compared.
        drainSetup();
        // Each sample must be accepted, whichever entry carries it.
        for (const TabletPoint& point : c.samples)
            EXPECT_TRUE(entry == Entry::Sample ? sink.postTabletPoint(point) : sink.post(syntheticEventOf(point)));
    }

    // Supplies the clock for the sink that play creates.
    VirtualScheduler scheduler;
};

TEST_P(SampleTable, EachDeviceGetsItsFrames)
{
    Pipe pen, mouse, keyboard;
    // The mouse is not drained after the setup, so its emptiness at the end covers the setup too;
    // no case writes to the mouse.
    play(pen.writeEnd(), mouse.writeEnd(), keyboard.writeEnd(), [&] {
        pen.drain();
        keyboard.drain();
    });
    const std::vector<UinputWrite>& expected = std::get<SampleCase>(GetParam()).expected;
    EXPECT_EQ(pen.drain(), triples(expected, UinputDevice::Pen));
    EXPECT_EQ(keyboard.drain(), triples(expected, UinputDevice::Keyboard));
    EXPECT_TRUE(mouse.drain().empty());
}

// The devices share one pipe here, so the order across them shows: a held modifier before the pen
// frame it modifies.
TEST_P(SampleTable, FramesAreWrittenInTheOrderTheyAreMade)
{
    Pipe all;
    // One descriptor serves all three devices, so the drained triples interleave in write order
    // and are compared with the whole expected list.
    play(all.writeEnd(), all.writeEnd(), all.writeEnd(), [&] { all.drain(); });
    EXPECT_EQ(all.drain(), triples(std::get<SampleCase>(GetParam()).expected));
}

// Every case runs through both entries; the test names for the event entry gain the suffix
// _AsItsEvent.
INSTANTIATE_TEST_SUITE_P(UinputEventSink, SampleTable,
                         testing::Combine(testing::ValuesIn(sampleCases()),
                                          testing::Values(Entry::Sample, Entry::ItsEvent)),
                         [](const testing::TestParamInfo<std::tuple<SampleCase, Entry>>& info) {
                             return std::get<SampleCase>(info.param).name
                                  + (std::get<Entry>(info.param) == Entry::Sample ? "" : "_AsItsEvent");
                         });

} // namespace
