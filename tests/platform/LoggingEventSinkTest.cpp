/*
 * Checks the text LoggingEventSink writes for each SyntheticEvent: one line per event, giving the
 * seconds since the sink was built, a name taken from the event type, and only the fields that
 * type shows. Each line must be flushed as soon as it is written, and the numbers must not change
 * with the process locale. The fixture gives each test a tmpfile and a VirtualScheduler, and the
 * sink is built on the scheduler's clock. written() rewinds the file and reads all of it back.
 */
#include "platform/LoggingEventSink.h"
#include "platform/fake/VirtualScheduler.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using lv::platform::LoggingEventSink;
using lv::platform::SyntheticEvent;
using lv::platform::seconds;
namespace Type = lv::platform::EventType;
namespace Field = lv::platform::EventField;

// A sink writing to a temporary file on a virtual clock; lines() reads back what it wrote.
struct LoggingEventSinkTest : ::testing::Test {
    // std::tmpfile returns null when it cannot create the file, and every test would then write
    // through a null stream.
    void SetUp() override { ASSERT_NE(file, nullptr); }
    // Closing a stream from std::tmpfile also removes its file.
    void TearDown() override { std::fclose(file); }

    std::string written() const
    {
        std::string text;
        // Moves the stream's single read/write position to the start, so a test that posts again
        // must seek to the end first.
        std::rewind(file);
        for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
            text.push_back(char(c));
        return text;
    }

    // Sets only the type, position, fields and flags; the caller sets type-specific members such
    // as keyCode or scrollLines.
    static SyntheticEvent event(std::uint32_t type, QPointF position, std::map<std::uint32_t, double> fields = {},
                                std::uint64_t flags = 0)
    {
        SyntheticEvent e;
        e.type = type;
        e.position = position;
        e.fields = std::move(fields);
        e.flags = flags;
        return e;
    }

    std::FILE* file = std::tmpfile();
    lv::platform::VirtualScheduler scheduler;
};

TEST_F(LoggingEventSinkTest, EachEventIsOneLineWithItsNamePositionAndTheFieldsThatMatter)
{
    // The clock stands at 7 s when the sink is built and never moves afterwards, so every line
    // reads 0.000.
    scheduler.advance(seconds(7));
    LoggingEventSink sink(file, scheduler.clock());

    // The expected text prints 0x40000 here and 0x20000 on the drag in hex, but prints no flags
    // for 0x100 on the key-up or on the third move.
    SyntheticEvent key = event(Type::kKeyDown, {}, {}, 0x40000);
    key.keyCode = 6;
    SyntheticEvent keyUp = event(Type::kKeyUp, {}, {}, 0x100);
    keyUp.keyCode = 6;
    SyntheticEvent scroll = event(Type::kScrollWheel, {});
    scroll.scrollLines = -5;
    SyntheticEvent middle = event(Type::kOtherMouseDown, {3, 4});
    middle.mouseButton = 2;

    // Some fields are set only to show they are left out: the pointer type, the subtype, the
    // proximity flag on a move, and the point pressure beside pressure.
    const std::vector<SyntheticEvent> events = {
        event(Type::kTabletProximity, {800, 600}, {{Field::kProximityEnter, 1}, {Field::kProximityPointerType, 1}}),
        event(Type::kMouseMoved, {800, 600}, {{Field::kSubtype, 2}, {Field::kProximityEnter, 1}}),
        event(Type::kMouseMoved, {900.4, 650},
              {{Field::kSubtype, 1}, {Field::kClickState, 1}, {Field::kTabletTiltX, 0}, {Field::kTabletTiltY, -0.0}},
              0x100),
        event(Type::kLeftMouseDown, {1000, 700},
              {{Field::kClickState, 1},
               {Field::kPressure, 0.125},
               {Field::kTabletTiltX, 1.0 / 9},
               {Field::kTabletTiltY, 0}}),
        event(Type::kLeftMouseDragged, {1200, 750},
              {{Field::kClickState, 1},
               {Field::kPressure, 0.25},
               {Field::kTabletPointPressure, 0.25},
               {Field::kTabletTiltX, 1.0 / 6},
               {Field::kTabletTiltY, -1.0 / 18}},
              0x20000),
        event(Type::kLeftMouseUp, {1200, 750}, {{Field::kClickState, 2}, {Field::kPressure, 0}}),
        event(Type::kTabletProximity, {1200, 750}, {{Field::kProximityEnter, 0}}),
        event(Type::kRightMouseDown, {-10.5, 20}),
        event(Type::kRightMouseUp, {-10.5, 20}),
        middle,
        key,
        keyUp,
        scroll,
        event(99, {1, 2}),
    };
    // post returns true for every event, including the unknown type 99.
    for (const SyntheticEvent& e : events)
        EXPECT_TRUE(sink.post(e));

    // Positions have one decimal (800 becomes 800.0); pressure and tilt have three, so 1/9 reads
    // 0.111, -1/18 reads -0.056 and -0.0 reads 0.000. Other-down puts the button before x and y;
    // key and scroll lines carry no position; an unknown type is written as "event type=" with its
    // number.
    EXPECT_EQ(written(), "0.000 proximity-in x=800.0 y=600.0\n"
                         "0.000 move x=800.0 y=600.0\n"
                         "0.000 move x=900.4 y=650.0 tilt=0.000,0.000 click=1\n"
                         "0.000 left-down x=1000.0 y=700.0 pressure=0.125 tilt=0.111,0.000 click=1\n"
                         "0.000 left-dragged x=1200.0 y=750.0 pressure=0.250 tilt=0.167,-0.056 click=1 flags=0x20000\n"
                         "0.000 left-up x=1200.0 y=750.0 pressure=0.000 click=2\n"
                         "0.000 proximity-out x=1200.0 y=750.0\n"
                         "0.000 right-down x=-10.5 y=20.0\n"
                         "0.000 right-up x=-10.5 y=20.0\n"
                         "0.000 other-down button=2 x=3.0 y=4.0\n"
                         "0.000 key-down code=6 flags=0x40000\n"
                         "0.000 key-up code=6\n"
                         "0.000 scroll lines=-5\n"
                         "0.000 event type=99 x=1.0 y=2.0\n");
}

TEST_F(LoggingEventSinkTest, TimeCountsFromTheSinksStartAndEveryLineIsWrittenAtOnce)
{
    // Built at 100 s, so the post at 100.0405 s reads 0.040 and the one 12.3456 s later reads
    // 12.386: times count from construction, not from the clock's zero.
    scheduler.advance(seconds(100));
    LoggingEventSink sink(file, scheduler.clock());
    const SyntheticEvent move = event(Type::kMouseMoved, {1, 2});

    scheduler.advance(seconds(0.0405));
    sink.post(move);
    EXPECT_EQ(written(), "0.040 move x=1.0 y=2.0\n") << "flushed before the next event comes";
    // written() left the position at the start; seeking to the end keeps the next line from
    // overwriting the first, and C streams also need a seek between reading and writing.
    std::fseek(file, 0, SEEK_END);
    scheduler.advance(seconds(12.3456));
    sink.post(move);
    EXPECT_EQ(written(), "0.040 move x=1.0 y=2.0\n12.386 move x=1.0 y=2.0\n");
}

TEST_F(LoggingEventSinkTest, NumbersKeepTheirPointUnderADecimalCommaLocale)
{
    // Copied into a std::string, because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed (scripts/setup generates it)";
    // Qt's default locale is switched too, so the check covers both the C and the Qt number
    // formatting, where German uses a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoggingEventSink sink(file, scheduler.clock());
    scheduler.advance(seconds(1.5));
    sink.post(event(Type::kLeftMouseDown, {1234.5, 6.3}, {{Field::kPressure, 0.5}}));
    // Both locales are restored before the check, so a failed expectation leaves neither one set
    // for later tests.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(written(), "1.500 left-down x=1234.5 y=6.3 pressure=0.500\n");
}

TEST_F(LoggingEventSinkTest, PointerIsSettableAndADoubleClickIsHalfASecond)
{
    LoggingEventSink sink(file, scheduler.clock());
    // A new sink reports the pointer at the origin until it is set, and gives a fixed double-click
    // interval of half a second.
    EXPECT_EQ(sink.pointerLocationInRoot(), QPointF(0, 0));
    sink.setPointerLocationInRoot({300, 200});
    EXPECT_EQ(sink.pointerLocationInRoot(), QPointF(300, 200));
    EXPECT_EQ(sink.doubleClickInterval(), seconds(0.5));
}

} // namespace
