#include "linux/TerminationSignals.h"
#include "platform/SavesInFlight.h"
#include "support/EndOfProgram.h"
#include "support/HangGuard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using lv::platform::SavesInFlight;
using lv::platform::TerminationSignals;
using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

// A signal that ends the program starts the bound of its end, so each case runs in a child process,
// forked off the test, which holds the alarm of that bound back.
class TerminationSignalsTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// Raises `raised` with the handlers of a TerminationSignals in place, runs the event loop until
// `expected` signals have reached it (or the hang guard) and says on standard error which did, in order.
void sayWhichReachTheLoop(std::initializer_list<int> raised, std::size_t expected)
{
    QStringList received;
    QEventLoop loop;
    const TerminationSignals handlers([&](int number) {
        received << QString::number(number);
        if (std::size_t(received.size()) == expected)
            loop.quit();
    });
    if (!handlers.installed())
        std::_Exit(3);
    for (const int number : raised)
        std::raise(number);
    if (!received.isEmpty())
        std::fputs("[called from the handler itself]", stderr);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(lv::test::kHangGuard);
    loop.exec();
    std::fprintf(stderr, "[%s]", qPrintable(received.join(' ')));
}

// A closed terminal (SIGHUP) quits the program as SIGTERM and SIGINT do: each signal reaches the event
// loop, in order, and the first starts the bound of the end.
TEST_F(TerminationSignalsTest, EachSignalReachesTheEventLoopInOrder)
{
    EXPECT_EXIT(
        {
            lv::test::holdBackTheEndsAlarm();
            std::signal(SIGHUP, SIG_DFL);
            sayWhichReachTheLoop({SIGTERM, SIGINT, SIGHUP}, 3);
            if (lv::test::theEndIsDueWithin(std::chrono::seconds(SavesInFlight::kLongestWaitSeconds)))
                std::fputs("[bounded]", stderr);
            std::_Exit(0);
        },
        ExitedWithCode(0), AllOf(HasSubstr("[15 2 1][bounded]"), Not(HasSubstr("handler itself"))));
}

// A program started to outlive its terminal (nohup) keeps doing so.
TEST_F(TerminationSignalsTest, AHangupTheProgramWasStartedToIgnoreStaysIgnored)
{
    EXPECT_EXIT(
        {
            lv::test::holdBackTheEndsAlarm();
            std::signal(SIGHUP, SIG_IGN);
            sayWhichReachTheLoop({SIGHUP, SIGTERM}, 1);
            std::_Exit(0);
        },
        ExitedWithCode(0), AllOf(HasSubstr("[15]"), Not(HasSubstr("handler itself"))));
}

// Before the event loop runs, each of the signals ends the program with its default action, once the
// save under way is done.
TEST_F(TerminationSignalsTest, BeforeTheLoopEachSignalEndsTheProgramAfterTheSaveUnderWay)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        EXPECT_EXIT(
            {
                lv::test::holdBackTheEndsAlarm();
                std::signal(SIGHUP, SIG_DFL);
                TerminationSignals::endAfterSaves();
                if (!SavesInFlight::begin())
                    std::_Exit(3);
                std::raise(number);
                std::fputs("[signalled]", stderr);
                SavesInFlight::end();
                std::fputs("[survived]", stderr);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(number), AllOf(HasSubstr("[signalled]"), Not(HasSubstr("[survived]"))));
    }
}

} // namespace
