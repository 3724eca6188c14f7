#include "linux/UinputEventSink.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <linux/input.h>

#include <array>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using lv::platform::SyntheticEvent;
using lv::platform::UinputEventSink;
using lv::platform::VirtualScheduler;
namespace EventType = lv::platform::EventType;
namespace EventField = lv::platform::EventField;

namespace {

using Triple = std::tuple<int, int, int>;

class Pipe {
public:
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
        while ((n = ::read(m_fds[0], &event, sizeof event)) == static_cast<ssize_t>(sizeof event))
            events.emplace_back(event.type, event.code, event.value);
        EXPECT_LE(n, 0) << "a partial input_event in the pipe";
        return events;
    }

private:
    std::array<int, 2> m_fds{-1, -1};
};

TEST(UinputEventSink, WritesEachDevicesFramesToItsDescriptor)
{
    VirtualScheduler scheduler;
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
    EXPECT_EQ(mouse.drain(), (std::vector<Triple>{
                                 {EV_REL, REL_WHEEL, -2}, {EV_REL, REL_WHEEL_HI_RES, -240}, {EV_SYN, SYN_REPORT, 0}}));
}

TEST(UinputEventSink, AFailedWriteOrAnInexpressibleEventIsRefused)
{
    VirtualScheduler scheduler;
    Pipe pen, keyboard;
    UinputEventSink sink(pen.writeEnd(), -1, keyboard.writeEnd(), QRectF(0, 0, 1920, 1080), scheduler.clock());

    SyntheticEvent wheel;
    wheel.type = EventType::kScrollWheel;
    wheel.scrollLines = 1;
    EXPECT_FALSE(sink.post(wheel));

    SyntheticEvent unknownKey;
    unknownKey.type = EventType::kKeyDown;
    unknownKey.keyCode = 0x7FFF;
    EXPECT_FALSE(sink.post(unknownKey));
    EXPECT_TRUE(keyboard.drain().empty());
}

} // namespace
