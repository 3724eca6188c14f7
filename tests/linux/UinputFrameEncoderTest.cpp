/*
 * Checks UinputFrameEncoder, which turns each SyntheticEvent into input_event writes for the pen,
 * mouse and keyboard devices, appends them to a vector and reports whether the event could be
 * expressed. Each case in the table encodes its setup events, clears their writes, then encodes
 * each step after advancing a VirtualScheduler by that step's pause, so the double-click interval
 * is measured in virtual time. Every write is also checked against enabledCodes for its device.
 * Separate tests cover event space measured from the main display, the absInfo ranges, setGeometry
 * dropping proximity, and the single warning for an unknown key.
 */
#include "support/DesktopEvents.h"

#include "linux/UinputFrameEncoder.h"
#include "linux/UinputWrites.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <ostream>
#include <string>

using lv::platform::Duration;
using lv::platform::UinputCode;
using lv::platform::UinputFrameEncoder;
using lv::platform::VirtualScheduler;

namespace lv::test {
namespace {

// Given to every encoder; the double-click cases pause 200 ms and 501 ms against it.
constexpr Duration kDoubleClickInterval = std::chrono::milliseconds(500);
// Used as both the root extent and the main display, so event space and root pixels coincide.
const QRectF kRoot(0, 0, 1920, 1080);

// Event-space points and the root pixels they land on with the main display at the root origin.
const QPointF A(100.4, 200.6); // 100, 201
const QPointF B(300, 400);
const QPointF C(1919.6, 0.2); // 1919 (the last pixel), 0
// The encoder reads no drag deltas.
const QPointF kAnyDelta(0, 0);
// A key code the key tables do not list.
constexpr std::int32_t kUnknownKey = 0x7FFF;

// A pause before an event, in virtual time.
struct Step {
    SyntheticEvent event;
    // Virtual time to advance just before the event is encoded; zero for steps built by steps.
    Duration after{0};
};

// Flattens groups of events into steps, with no pause between them.
std::vector<Step> steps(std::initializer_list<std::vector<SyntheticEvent>> groups)
{
    std::vector<Step> all;
    for (const auto& group : groups) {
        for (const SyntheticEvent& e : group)
            all.push_back({e});
    }
    return all;
}

// A single step that waits d before e.
std::vector<Step> pause(Duration d, SyntheticEvent e) { return {{e, d}}; }

struct Case {
    std::string name;
    // Brings the devices into the state the case starts from; its writes are not checked.
    std::vector<SyntheticEvent> setup;
    // The steps whose writes, in order and across all devices, must equal expected.
    std::vector<Step> events;
    std::vector<UinputWrite> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The pen hovering at A, the starting state of most pen cases.
const std::vector<SyntheticEvent> kPenNear = proximityIn(A);
// The pen touching at A with pressure 0.5.
const std::vector<SyntheticEvent> kPenDown = concat({proximityIn(A), {leftDown(A, 0.5)}});

// Floor 491 (6 % of 8191); a touch of pressure p posts 491 + round(p * 7700).
std::vector<Case> cases()
{
    std::vector<Case> all;
    all.push_back(
        {"ProximityInIsOneFrameWithoutPressure",
         {},
         steps({proximityIn(A)}),
         {P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 100), P(EV_ABS, ABS_Y, 201), P(EV_ABS, ABS_PRESSURE, 0), PSYN}});
    // Leaving proximity writes pressure 0 and releases BTN_TOOL_PEN, both in one frame.
    all.push_back({"ProximityOutWhileHovering",
                   kPenNear,
                   steps({proximityOut(A)}),
                   {P(EV_ABS, ABS_PRESSURE, 0), P(EV_KEY, BTN_TOOL_PEN, 0), PSYN}});
    // A touching pen is lifted in the same frame in which it leaves proximity, with BTN_TOUCH 0
    // first.
    all.push_back({"ProximityOutWhileTouchingLiftsFirst",
                   kPenDown,
                   steps({proximityOut(A)}),
                   {P(EV_KEY, BTN_TOUCH, 0), P(EV_ABS, ABS_PRESSURE, 0), P(EV_KEY, BTN_TOOL_PEN, 0), PSYN}});
    // Tilts 0.5 and 0.2 of 90 degrees are 45 and 18; y is turned over to -18.
    all.push_back(
        {"HoverMoveWithTiltInDegrees", kPenNear, steps({{withTilt(moved(B), 0.5, 0.2)}}), penAt(300, 400, 0, 45, -18)});
    // Halves go away from zero: 100.5 is 101, 0.25 and -0.25 of 90 degrees are 23 and -23.
    all.push_back({"HalvesRoundAwayFromZero", kPenNear, steps({{withTilt(moved(QPointF(100.5, 200.5)), 0.25, -0.25)}}),
                   penAt(101, 201, 0, 23, 23)});
    // A move with the pen out of proximity first writes its own proximity frame at pressure 0,
    // then the hover frame.
    all.push_back({"TabletMoveOutOfProximityEntersFirst",
                   {},
                   steps({{moved(A)}}),
                   concat({{P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 100), P(EV_ABS, ABS_Y, 201),
                            P(EV_ABS, ABS_PRESSURE, 0), PSYN},
                           penAt(100, 201, 0)})});
    all.push_back({"TouchWithPressure", kPenNear, steps({{leftDown(A, 0.5)}}),
                   concat({{P(EV_KEY, BTN_TOUCH, 1)}, penAt(100, 201, 4341)})});
    // A touch at pressure 0.0 still writes the floor of 491, never the 0 that marks a hover.
    all.push_back({"TouchNeverReadsAsHover", kPenNear, steps({{leftDown(A, 0.0)}}),
                   concat({{P(EV_KEY, BTN_TOUCH, 1)}, penAt(100, 201, 491)})});
    // Pressure 0.25 gives 2416 and 1.0 gives 8191; (-40, 5000) clamps to (0, 1079), and 0.1 gives
    // 491 + 770 = 1261.
    all.push_back({"DragKeepsTheTouchAndClampsToTheRoot", kPenDown,
                   steps({{leftDragged(B, kAnyDelta, 0.25), leftDragged(C, kAnyDelta, 1.0),
                           leftDragged(QPointF(-40, 5000), kAnyDelta, 0.1)}}),
                   concat({penAt(300, 400, 2416), penAt(1919, 0, 8191), penAt(0, 1079, 1261)})});
    all.push_back({"Lift", kPenDown, steps({{leftUp(B)}}), concat({{P(EV_KEY, BTN_TOUCH, 0)}, penAt(300, 400, 0)})});
    // Right and middle buttons go to the mouse even with the pen near; each press and each release
    // is a frame of its own.
    all.push_back({"RightClickOnTheMouse",
                   kPenNear,
                   steps({{rightDown(A), rightUp(A)}}),
                   {M(EV_KEY, BTN_RIGHT, 1), MSYN, M(EV_KEY, BTN_RIGHT, 0), MSYN}});
    all.push_back({"MiddleClickOnTheMouse",
                   {},
                   steps({{middleDown(A), middleUp(A)}}),
                   {M(EV_KEY, BTN_MIDDLE, 1), MSYN, M(EV_KEY, BTN_MIDDLE, 0), MSYN}});
    // Each line is 120 hi-res units: 3 lines are 360 and -1 is -120; scroll(0) writes nothing at
    // all.
    all.push_back({"ScrollUpAndDown",
                   {},
                   steps({{scroll(3), scroll(-1), scroll(0)}}),
                   {M(EV_REL, REL_WHEEL, 3), M(EV_REL, REL_WHEEL_HI_RES, 360), MSYN, M(EV_REL, REL_WHEEL, -1),
                    M(EV_REL, REL_WHEEL_HI_RES, -120), MSYN}});
    // Control is pressed in the same frame as Z, and released together with Z's release, though
    // keyUp carries no flag.
    all.push_back({"ControlZ",
                   {},
                   steps({{keyDown(kKeyZ, kControl), keyUp(kKeyZ)}}),
                   {K(KEY_LEFTCTRL, 1), K(KEY_Z, 1), KSYN, K(KEY_LEFTCTRL, 0), K(KEY_Z, 0), KSYN}});
    // The Shift key's own flag does not press Shift a second time.
    all.push_back({"LoneShiftPressedOnceReleasedOnce",
                   {},
                   steps({{keyDown(kKeyShift, kShift), keyUp(kKeyShift)}}),
                   {K(KEY_LEFTSHIFT, 1), KSYN, K(KEY_LEFTSHIFT, 0), KSYN}});
    // An express key holding Shift: pen events carry its flag, scrolling and proximity do not.
    all.push_back(
        {"ShiftKeyHeldThroughEventsWithoutItsFlag", kPenNear,
         steps({{keyDown(kKeyShift, kShift), withModifiers(moved(B), kShift), scroll(1), keyUp(kKeyShift)}}),
         concat({{K(KEY_LEFTSHIFT, 1), KSYN},
                 penAt(300, 400, 0),
                 {M(EV_REL, REL_WHEEL, 1), M(EV_REL, REL_WHEEL_HI_RES, 120), MSYN, K(KEY_LEFTSHIFT, 0), KSYN}})});
    // Shift is pressed once before the first flagged drag and stays held; the unflagged leftUp
    // releases it in a keyboard frame before the pen lifts.
    all.push_back({"FlagsHeldDuringAPenDrag", kPenDown,
                   steps({{withModifiers(leftDragged(B, kAnyDelta, 0.5), kShift),
                           withModifiers(leftDragged(C, kAnyDelta, 0.5), kShift), leftUp(C)}}),
                   concat({{K(KEY_LEFTSHIFT, 1), KSYN},
                           penAt(300, 400, 4341),
                           penAt(1919, 0, 4341),
                           {K(KEY_LEFTSHIFT, 0), KSYN, P(EV_KEY, BTN_TOUCH, 0)},
                           penAt(1919, 0, 0)})});

    // The engine's double-click assist: touch and lift, then a second touch within the interval
    // and 2 points becomes a double click, the drags of that touch and its lift; then a third touch.
    const QPointF near(101.9, 202.4); // 102, 202
    // After the posted click, the double click writes just one more press and release at near, at
    // full pressure, in frames without tilt. The drag and lift that follow hover at pressure 0
    // because the touch is spent, and the touch 100 ms later presses as usual.
    all.push_back({"PenDoubleClickAfterAPostedClickMakesTwoPresses", kPenNear,
                   [&] {
                       std::vector<Step> s = steps({{leftDown(A, 0.5), leftUp(A)}});
                       std::vector<Step> dc = steps({doubleClick(near)});
                       // The double click's first step waits 200 ms after the lift, within the 500
                       // ms interval.
                       dc.front().after = std::chrono::milliseconds(200);
                       s.insert(s.end(), dc.begin(), dc.end());
                       for (const Step& t : steps({{leftDragged(B, kAnyDelta, 0.5), leftUp(B)}}))
                           s.push_back(t);
                       for (const Step& t : pause(std::chrono::milliseconds(100), leftDown(B, 0.5)))
                           s.push_back(t);
                       return s;
                   }(),
                   concat({{P(EV_KEY, BTN_TOUCH, 1)},
                           penAt(100, 201, 4341),
                           {P(EV_KEY, BTN_TOUCH, 0)},
                           penAt(100, 201, 0),
                           {P(EV_KEY, BTN_TOUCH, 1), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202),
                            P(EV_ABS, ABS_PRESSURE, 8191), PSYN, P(EV_KEY, BTN_TOUCH, 0), P(EV_ABS, ABS_X, 102),
                            P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 0), PSYN},
                           penAt(300, 400, 0),
                           penAt(300, 400, 0),
                           {P(EV_KEY, BTN_TOUCH, 1)},
                           penAt(300, 400, 4341)})});
    // An express key's double click with the pen hovering, long after the last click or far from it.
    const std::vector<UinputWrite> penDoubleClick = {
        P(EV_KEY, BTN_TOUCH, 1), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 8191), PSYN,
        P(EV_KEY, BTN_TOUCH, 0), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 0),    PSYN,
        P(EV_KEY, BTN_TOUCH, 1), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 8191), PSYN,
        P(EV_KEY, BTN_TOUCH, 0), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 0),    PSYN};
    {
        std::vector<SyntheticEvent> clicked = kPenNear;
        clicked.push_back(leftDown(A, 0.5));
        clicked.push_back(leftUp(A));
        std::vector<Step> late = steps({doubleClick(near)});
        // 501 ms is past the 500 ms interval, so both clicks of the double click are written.
        late.front().after = std::chrono::milliseconds(501);
        all.push_back({"PenDoubleClickAfterTheIntervalIsTwoWholeClicks", clicked, late, penDoubleClick});
        // 202.4 + 2.5 = 204.9 lands on pixel 205, too far from the last click, so every ABS_Y in
        // the four frames becomes 205.
        std::vector<Step> far = steps({doubleClick(near + QPointF(0, 2.5))});
        all.push_back({"PenDoubleClickFarFromTheLastClickIsTwoWholeClicks", clicked, far, [&] {
                           std::vector<UinputWrite> w = penDoubleClick;
                           for (UinputWrite& write : w) {
                               if (write.code == ABS_Y && write.type == EV_ABS)
                                   write.value = 205;
                           }
                           return w;
                       }()});
    }
    // With the pen out of proximity, the double click becomes two left clicks on the mouse.
    all.push_back({"DoubleClickWithThePenAwayClicksTheMouseTwice",
                   {},
                   steps({doubleClick(near)}),
                   {M(EV_KEY, BTN_LEFT, 1), MSYN, M(EV_KEY, BTN_LEFT, 0), MSYN, M(EV_KEY, BTN_LEFT, 1), MSYN,
                    M(EV_KEY, BTN_LEFT, 0), MSYN}});
    return all;
}

class EncoderTable : public testing::TestWithParam<Case> {};

TEST_P(EncoderTable, WritesTheExpectedFrames)
{
    const Case& c = GetParam();
    VirtualScheduler scheduler;
    UinputFrameEncoder encoder(scheduler.clock(), kDoubleClickInterval, kRoot, kRoot);
    std::vector<UinputWrite> writes;
    for (const SyntheticEvent& e : c.setup)
        ASSERT_TRUE(encoder.encode(e, writes));
    // Drops the setup's writes; only the steps' writes are compared.
    writes.clear();
    for (const Step& step : c.events) {
        // Advances virtual time by the step's pause before encoding its event.
        scheduler.advance(step.after);
        EXPECT_TRUE(encoder.encode(step.event, writes));
    }
    EXPECT_EQ(writes, c.expected);

    // Every write must use a code its device enables, so a device built from enabledCodes accepts
    // each frame.
    for (const UinputWrite& w : writes) {
        const std::vector<UinputCode> enabled = UinputFrameEncoder::enabledCodes(w.device);
        EXPECT_NE(std::find(enabled.begin(), enabled.end(), UinputCode{w.type, w.code}), enabled.end())
            << "not enabled: type " << w.type << " code " << w.code;
    }
}

INSTANTIATE_TEST_SUITE_P(UinputFrameEncoder, EncoderTable, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(UinputFrameEncoder, EventSpaceIsMeasuredFromTheMainDisplay)
{
    VirtualScheduler scheduler;
    // A display left of the main one, whose top edge is 180 pixels lower.
    UinputFrameEncoder encoder(scheduler.clock(), kDoubleClickInterval, QRectF(0, 0, 3360, 1080),
                               QRectF(1920, 180, 1440, 900));
    std::vector<UinputWrite> writes;
    // Event-space (10, 20) lands at root (1930, 200), offset by the main display's origin.
    ASSERT_TRUE(encoder.encode(proximityIn(QPointF(10, 20)).front(), writes));
    // (-1920, -180) in event space is the root's top-left pixel, (0, 0).
    ASSERT_TRUE(encoder.encode(moved(QPointF(-1920, -180)), writes));
    EXPECT_EQ(writes, concat({{P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 1930), P(EV_ABS, ABS_Y, 200),
                               P(EV_ABS, ABS_PRESSURE, 0), PSYN},
                              penAt(0, 0, 0)}));

    // The axis range runs from 0 to the extent minus one: 3360 pixels give 3359, and 1080 give
    // 1079.
    const input_absinfo x = UinputFrameEncoder::absInfo(ABS_X, QRectF(0, 0, 3360, 1080));
    EXPECT_EQ(x.minimum, 0);
    EXPECT_EQ(x.maximum, 3359);
    EXPECT_GT(x.resolution, 0);
    EXPECT_EQ(UinputFrameEncoder::absInfo(ABS_Y, QRectF(0, 0, 3360, 1080)).maximum, 1079);
}

TEST(UinputFrameEncoder, ANewRootExtentStartsThePenOutOfProximity)
{
    VirtualScheduler scheduler;
    UinputFrameEncoder encoder(scheduler.clock(), kDoubleClickInterval, kRoot, kRoot);
    std::vector<UinputWrite> writes;
    for (const SyntheticEvent& e : kPenDown)
        ASSERT_TRUE(encoder.encode(e, writes));
    // After a new geometry, the touching pen is treated as out of proximity. The drag therefore
    // writes a proximity frame at pressure 0 first, then BTN_TOUCH 1 with the drag's own frame.
    encoder.setGeometry(QRectF(0, 0, 3840, 1080), kRoot);
    writes.clear();
    ASSERT_TRUE(encoder.encode(leftDragged(B, kAnyDelta, 0.5), writes));
    EXPECT_EQ(writes, concat({{P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 300), P(EV_ABS, ABS_Y, 400),
                               P(EV_ABS, ABS_PRESSURE, 0), PSYN, P(EV_KEY, BTN_TOUCH, 1)},
                              penAt(300, 400, 4341)}));
}

// Holds the warning texts that recordWarning collects while it is installed.
QStringList g_warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Keeps only warnings; other message types are dropped.
    if (type == QtWarningMsg)
        g_warnings << message;
}

TEST(UinputFrameEncoder, UnknownKeyIsReportedOnceAndNotWritten)
{
    VirtualScheduler scheduler;
    UinputFrameEncoder encoder(scheduler.clock(), kDoubleClickInterval, kRoot, kRoot);
    std::vector<UinputWrite> writes;
    g_warnings.clear();
    // The previous handler is restored right after the two encodes, before any expectation runs.
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    const bool down = encoder.encode(keyDown(kUnknownKey, kControl), writes);
    const bool up = encoder.encode(keyUp(kUnknownKey), writes);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(down);
    EXPECT_FALSE(up);
    EXPECT_TRUE(writes.empty());
    // Both the key down and the key up are refused, but only one warning is logged, and it names
    // the code in decimal, 32767.
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings.front().contains(QLatin1String("32767")));

    // The refused key's Control was never held: a known key afterwards goes alone.
    ASSERT_TRUE(encoder.encode(keyDown(kKeyZ), writes));
    EXPECT_EQ(writes, (std::vector<UinputWrite>{K(KEY_Z, 1), KSYN}));
}

} // namespace
} // namespace lv::test
