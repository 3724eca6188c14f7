#include "platform/fake/VirtualScheduler.h"
#include "linux/UinputFrameEncoder.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <ostream>
#include <string>

using lv::platform::Duration;
using lv::platform::SyntheticEvent;
using lv::platform::UinputCode;
using lv::platform::UinputDevice;
using lv::platform::UinputFrameEncoder;
using lv::platform::UinputWrite;
using lv::platform::VirtualScheduler;
namespace EventType = lv::platform::EventType;
namespace EventField = lv::platform::EventField;

namespace lv::platform {

void PrintTo(const UinputWrite& w, std::ostream* os)
{
    static const char* const devices[] = {"pen", "mouse", "keyboard"};
    *os << '{' << devices[static_cast<int>(w.device)] << ' ' << w.type << ' ' << w.code << ' ' << w.value << '}';
}

} // namespace lv::platform

namespace {

constexpr std::uint64_t kNoFlags = 0x100;
constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kControl = 0x40000;
constexpr Duration kDoubleClickInterval = std::chrono::milliseconds(500);
const QRectF kRoot(0, 0, 1920, 1080);

// Event-space points and the root pixels they land on with the main display at the root origin.
const QPointF A(100.4, 200.6); // 100, 201
const QPointF B(300, 400);
const QPointF C(1919.6, 0.2); // 1919 (the last pixel), 0

// The events exactly as the input engine fills them.
SyntheticEvent proximity(bool enter, QPointF at)
{
    SyntheticEvent e;
    e.type = EventType::kTabletProximity;
    e.position = at;
    e.fields = {{EventField::kProximityEnter, enter ? 1 : 0},
                {EventField::kProximityPointerType, 1},
                {EventField::kProximityCapabilityMask, 6087}};
    return e;
}

SyntheticEvent proximityMove(bool enter, QPointF at)
{
    SyntheticEvent e = proximity(enter, at);
    e.type = EventType::kMouseMoved;
    e.fields[EventField::kSubtype] = 2;
    return e;
}

SyntheticEvent pen(std::uint32_t type, QPointF at, double pressure = 0, std::uint64_t flags = kNoFlags,
                   double tiltX = 0, double tiltY = 0)
{
    SyntheticEvent e;
    e.type = type;
    e.position = at;
    e.flags = flags;
    e.fields = {{EventField::kSubtype, 1},
                {EventField::kClickState, 1},
                {EventField::kTabletTiltX, tiltX},
                {EventField::kTabletTiltY, tiltY}};
    if (type != EventType::kMouseMoved)
        e.fields[EventField::kTabletPointButtons] = 1;
    if (type == EventType::kLeftMouseDown || type == EventType::kLeftMouseDragged)
        e.fields[EventField::kPressure] = pressure;
    if (type == EventType::kLeftMouseDragged)
        e.fields[EventField::kTabletPointPressure] = pressure;
    return e;
}

// One of the four events of a double click.
SyntheticEvent click(std::uint32_t type, QPointF at, bool second)
{
    SyntheticEvent e;
    e.type = type;
    e.position = at;
    e.fields[EventField::kPressure] = type == EventType::kLeftMouseDown ? 1.0 : 0.0;
    if (second)
        e.fields[EventField::kClickState] = 2;
    return e;
}

std::vector<SyntheticEvent> doubleClick(QPointF at)
{
    return {click(EventType::kLeftMouseDown, at, false), click(EventType::kLeftMouseUp, at, false),
            click(EventType::kLeftMouseDown, at, true), click(EventType::kLeftMouseUp, at, true)};
}

SyntheticEvent button(std::uint32_t type, std::int32_t number)
{
    SyntheticEvent e;
    e.type = type;
    e.position = A;
    e.mouseButton = number;
    return e;
}

SyntheticEvent scroll(std::int32_t lines)
{
    SyntheticEvent e;
    e.type = EventType::kScrollWheel;
    e.scrollLines = lines;
    return e;
}

SyntheticEvent key(std::uint32_t type, std::int32_t code, std::uint64_t flags)
{
    SyntheticEvent e;
    e.type = type;
    e.keyCode = code;
    e.flags = flags;
    return e;
}

UinputWrite P(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    return {UinputDevice::Pen, type, code, value};
}
UinputWrite M(std::uint16_t type, std::uint16_t code, std::int32_t value)
{
    return {UinputDevice::Mouse, type, code, value};
}
UinputWrite K(std::uint16_t code, std::int32_t value) { return {UinputDevice::Keyboard, EV_KEY, code, value}; }
const UinputWrite PSYN{UinputDevice::Pen, EV_SYN, SYN_REPORT, 0};
const UinputWrite MSYN{UinputDevice::Mouse, EV_SYN, SYN_REPORT, 0};
const UinputWrite KSYN{UinputDevice::Keyboard, EV_SYN, SYN_REPORT, 0};

// A pen frame at a position with a pressure; tilt as the engine's pen events carry it.
std::vector<UinputWrite> penAt(std::int32_t x, std::int32_t y, std::int32_t pressure, std::int32_t tiltX = 0,
                               std::int32_t tiltY = 0)
{
    return {P(EV_ABS, ABS_X, x), P(EV_ABS, ABS_Y, y), P(EV_ABS, ABS_PRESSURE, pressure),
            P(EV_ABS, ABS_TILT_X, tiltX), P(EV_ABS, ABS_TILT_Y, tiltY), PSYN};
}

std::vector<UinputWrite> concat(std::initializer_list<std::vector<UinputWrite>> parts)
{
    std::vector<UinputWrite> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A pause before an event, in virtual time.
struct Step {
    SyntheticEvent event;
    Duration after{0};
};

std::vector<Step> steps(std::initializer_list<std::vector<SyntheticEvent>> groups)
{
    std::vector<Step> all;
    for (const auto& group : groups) {
        for (const SyntheticEvent& e : group)
            all.push_back({e});
    }
    return all;
}

std::vector<Step> pause(Duration d, SyntheticEvent e) { return {{e, d}}; }

struct Case {
    std::string name;
    // Brings the devices into the state the case starts from; its writes are not checked.
    std::vector<SyntheticEvent> setup;
    std::vector<Step> events;
    std::vector<UinputWrite> expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::vector<SyntheticEvent> kPenNear = {proximity(true, A), proximityMove(true, A)};
const std::vector<SyntheticEvent> kPenDown = {proximity(true, A), proximityMove(true, A),
                                              pen(EventType::kLeftMouseDown, A, 0.5)};

// Floor 491 (6 % of 8191); a touch of pressure p posts 491 + round(p * 7700).
std::vector<Case> cases()
{
    std::vector<Case> all;
    all.push_back({"ProximityInIsOneFrameWithoutPressure", {},
                   steps({{proximity(true, A), proximityMove(true, A)}}),
                   {P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 100), P(EV_ABS, ABS_Y, 201),
                    P(EV_ABS, ABS_PRESSURE, 0), PSYN}});
    all.push_back({"ProximityOutWhileHovering", kPenNear,
                   steps({{proximityMove(false, A), proximity(false, A)}}),
                   {P(EV_ABS, ABS_PRESSURE, 0), P(EV_KEY, BTN_TOOL_PEN, 0), PSYN}});
    all.push_back({"ProximityOutWhileTouchingLiftsFirst", kPenDown,
                   steps({{proximityMove(false, A), proximity(false, A)}}),
                   {P(EV_KEY, BTN_TOUCH, 0), P(EV_ABS, ABS_PRESSURE, 0), P(EV_KEY, BTN_TOOL_PEN, 0), PSYN}});
    all.push_back({"HoverMoveWithTiltInDegrees", kPenNear,
                   steps({{pen(EventType::kMouseMoved, B, 0, kNoFlags, 0.5, 0.2)}}), penAt(300, 400, 0, 45, -18)});
    // Halves go away from zero: 100.5 is 101, 0.25 and -0.25 of 90 degrees are 23 and -23.
    all.push_back({"HalvesRoundAwayFromZero", kPenNear,
                   steps({{pen(EventType::kMouseMoved, QPointF(100.5, 200.5), 0, kNoFlags, 0.25, -0.25)}}),
                   penAt(101, 201, 0, 23, 23)});
    all.push_back({"TabletMoveOutOfProximityEntersFirst", {}, steps({{pen(EventType::kMouseMoved, A)}}),
                   concat({{P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 100), P(EV_ABS, ABS_Y, 201),
                            P(EV_ABS, ABS_PRESSURE, 0), PSYN},
                           penAt(100, 201, 0)})});
    all.push_back({"TouchWithPressure", kPenNear, steps({{pen(EventType::kLeftMouseDown, A, 0.5)}}),
                   concat({{P(EV_KEY, BTN_TOUCH, 1)}, penAt(100, 201, 4341)})});
    all.push_back({"TouchNeverReadsAsHover", kPenNear, steps({{pen(EventType::kLeftMouseDown, A, 0.0)}}),
                   concat({{P(EV_KEY, BTN_TOUCH, 1)}, penAt(100, 201, 491)})});
    all.push_back({"DragKeepsTheTouchAndClampsToTheRoot", kPenDown,
                   steps({{pen(EventType::kLeftMouseDragged, B, 0.25), pen(EventType::kLeftMouseDragged, C, 1.0),
                           pen(EventType::kLeftMouseDragged, QPointF(-40, 5000), 0.1)}}),
                   concat({penAt(300, 400, 2416), penAt(1919, 0, 8191), penAt(0, 1079, 1261)})});
    all.push_back({"Lift", kPenDown, steps({{pen(EventType::kLeftMouseUp, B)}}),
                   concat({{P(EV_KEY, BTN_TOUCH, 0)}, penAt(300, 400, 0)})});
    all.push_back({"RightClickOnTheMouse", kPenNear,
                   steps({{button(EventType::kRightMouseDown, 1), button(EventType::kRightMouseUp, 1)}}),
                   {M(EV_KEY, BTN_RIGHT, 1), MSYN, M(EV_KEY, BTN_RIGHT, 0), MSYN}});
    all.push_back({"MiddleClickOnTheMouse", {},
                   steps({{button(EventType::kOtherMouseDown, 2), button(EventType::kOtherMouseUp, 2)}}),
                   {M(EV_KEY, BTN_MIDDLE, 1), MSYN, M(EV_KEY, BTN_MIDDLE, 0), MSYN}});
    all.push_back({"ScrollUpAndDown", {}, steps({{scroll(3), scroll(-1), scroll(0)}}),
                   {M(EV_REL, REL_WHEEL, 3), M(EV_REL, REL_WHEEL_HI_RES, 360), MSYN, M(EV_REL, REL_WHEEL, -1),
                    M(EV_REL, REL_WHEEL_HI_RES, -120), MSYN}});
    all.push_back({"ControlZ", {},
                   steps({{key(EventType::kKeyDown, 6, kControl), key(EventType::kKeyUp, 6, kNoFlags)}}),
                   {K(KEY_LEFTCTRL, 1), K(KEY_Z, 1), KSYN, K(KEY_LEFTCTRL, 0), K(KEY_Z, 0), KSYN}});
    all.push_back({"LoneShiftPressedOnceReleasedOnce", {},
                   steps({{key(EventType::kKeyDown, 56, kShift), key(EventType::kKeyUp, 56, kNoFlags)}}),
                   {K(KEY_LEFTSHIFT, 1), KSYN, K(KEY_LEFTSHIFT, 0), KSYN}});
    // An express key holding Shift: pen events carry its flag, scrolling and proximity do not.
    all.push_back({"ShiftKeyHeldThroughEventsWithoutItsFlag", kPenNear,
                   steps({{key(EventType::kKeyDown, 56, kShift), pen(EventType::kMouseMoved, B, 0, kShift),
                           scroll(1), key(EventType::kKeyUp, 56, kNoFlags)}}),
                   concat({{K(KEY_LEFTSHIFT, 1), KSYN},
                           penAt(300, 400, 0),
                           {M(EV_REL, REL_WHEEL, 1), M(EV_REL, REL_WHEEL_HI_RES, 120), MSYN, K(KEY_LEFTSHIFT, 0),
                            KSYN}})});
    all.push_back({"FlagsHeldDuringAPenDrag", kPenDown,
                   steps({{pen(EventType::kLeftMouseDragged, B, 0.5, kShift),
                           pen(EventType::kLeftMouseDragged, C, 0.5, kShift),
                           pen(EventType::kLeftMouseUp, C, 0, kNoFlags)}}),
                   concat({{K(KEY_LEFTSHIFT, 1), KSYN},
                           penAt(300, 400, 4341),
                           penAt(1919, 0, 4341),
                           {K(KEY_LEFTSHIFT, 0), KSYN, P(EV_KEY, BTN_TOUCH, 0)},
                           penAt(1919, 0, 0)})});

    // The engine's double-click assist: touch and lift, then a second touch within the interval
    // and 2 points becomes a double click, the drags of that touch and its lift; then a third touch.
    const QPointF near(101.9, 202.4); // 102, 202
    all.push_back({"PenDoubleClickAfterAPostedClickMakesTwoPresses", kPenNear,
                   [&] {
                       std::vector<Step> s = steps({{pen(EventType::kLeftMouseDown, A, 0.5),
                                                     pen(EventType::kLeftMouseUp, A)}});
                       std::vector<Step> dc = steps({doubleClick(near)});
                       dc.front().after = std::chrono::milliseconds(200);
                       s.insert(s.end(), dc.begin(), dc.end());
                       for (const Step& t : steps({{pen(EventType::kLeftMouseDragged, B, 0.5),
                                                    pen(EventType::kLeftMouseUp, B)}}))
                           s.push_back(t);
                       for (const Step& t : pause(std::chrono::milliseconds(100), pen(EventType::kLeftMouseDown, B, 0.5)))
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
        P(EV_KEY, BTN_TOUCH, 0), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 0), PSYN,
        P(EV_KEY, BTN_TOUCH, 1), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 8191), PSYN,
        P(EV_KEY, BTN_TOUCH, 0), P(EV_ABS, ABS_X, 102), P(EV_ABS, ABS_Y, 202), P(EV_ABS, ABS_PRESSURE, 0), PSYN};
    {
        std::vector<SyntheticEvent> clicked = kPenNear;
        clicked.push_back(pen(EventType::kLeftMouseDown, A, 0.5));
        clicked.push_back(pen(EventType::kLeftMouseUp, A));
        std::vector<Step> late = steps({doubleClick(near)});
        late.front().after = std::chrono::milliseconds(501);
        all.push_back({"PenDoubleClickAfterTheIntervalIsTwoWholeClicks", clicked, late, penDoubleClick});
        std::vector<Step> far = steps({doubleClick(near + QPointF(0, 2.5))});
        all.push_back({"PenDoubleClickFarFromTheLastClickIsTwoWholeClicks", clicked, far,
                       [&] {
                           std::vector<UinputWrite> w = penDoubleClick;
                           for (UinputWrite& write : w) {
                               if (write.code == ABS_Y && write.type == EV_ABS)
                                   write.value = 205;
                           }
                           return w;
                       }()});
    }
    all.push_back({"DoubleClickWithThePenAwayClicksTheMouseTwice", {}, steps({doubleClick(near)}),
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
    writes.clear();
    for (const Step& step : c.events) {
        scheduler.advance(step.after);
        EXPECT_TRUE(encoder.encode(step.event, writes));
    }
    EXPECT_EQ(writes, c.expected);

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
    ASSERT_TRUE(encoder.encode(proximity(true, QPointF(10, 20)), writes));
    ASSERT_TRUE(encoder.encode(pen(EventType::kMouseMoved, QPointF(-1920, -180)), writes));
    EXPECT_EQ(writes, concat({{P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 1930), P(EV_ABS, ABS_Y, 200),
                               P(EV_ABS, ABS_PRESSURE, 0), PSYN},
                              penAt(0, 0, 0)}));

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
    encoder.setGeometry(QRectF(0, 0, 3840, 1080), kRoot);
    writes.clear();
    ASSERT_TRUE(encoder.encode(pen(EventType::kLeftMouseDragged, B, 0.5), writes));
    EXPECT_EQ(writes, concat({{P(EV_KEY, BTN_TOOL_PEN, 1), P(EV_ABS, ABS_X, 300), P(EV_ABS, ABS_Y, 400),
                               P(EV_ABS, ABS_PRESSURE, 0), PSYN, P(EV_KEY, BTN_TOUCH, 1)},
                              penAt(300, 400, 4341)}));
}

QStringList g_warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

TEST(UinputFrameEncoder, UnknownKeyIsReportedOnceAndNotWritten)
{
    VirtualScheduler scheduler;
    UinputFrameEncoder encoder(scheduler.clock(), kDoubleClickInterval, kRoot, kRoot);
    std::vector<UinputWrite> writes;
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    const bool down = encoder.encode(key(EventType::kKeyDown, 0x7FFF, kControl), writes);
    const bool up = encoder.encode(key(EventType::kKeyUp, 0x7FFF, kNoFlags), writes);
    qInstallMessageHandler(previous);

    EXPECT_FALSE(down);
    EXPECT_FALSE(up);
    EXPECT_TRUE(writes.empty());
    ASSERT_EQ(g_warnings.size(), 1);
    EXPECT_TRUE(g_warnings.front().contains(QLatin1String("32767")));

    // The refused key's Control was never held: a known key afterwards goes alone.
    ASSERT_TRUE(encoder.encode(key(EventType::kKeyDown, 6, kNoFlags), writes));
    EXPECT_EQ(writes, (std::vector<UinputWrite>{K(KEY_Z, 1), KSYN}));
}

} // namespace
