#include "platform/SavesInFlight.h"
#include "platform/FileAside.h"
#include "support/EndOfProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>

#include <unistd.h>

namespace {

using lv::platform::FileAside;
using lv::platform::SavesInFlight;
using ::testing::HasSubstr;
using ::testing::KilledBySignal;
using ::testing::Not;

// Each case ends its process: it runs as a death test, in a child forked off the test, which sees the
// test's temporary folder where the re-executed child of the "threadsafe" style would make its own.
class SavesInFlightTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

// Says on standard error that the child got past a step.
void reached(const char* step) { std::fprintf(stderr, "[%s]", step); }

TEST_F(SavesInFlightTest, EndsAtOnceWhenNoSaveIsUnderWay)
{
    EXPECT_EXIT(
        {
            SavesInFlight::endProgram(SIGTERM);
            reached("survived");
            std::_Exit(0);
        },
        KilledBySignal(SIGTERM), Not(HasSubstr("[survived]")));
}

TEST_F(SavesInFlightTest, EndsOnceTheLastSaveUnderWayIsDone)
{
    EXPECT_EXIT(
        {
            ASSERT_TRUE(SavesInFlight::begin());
            ASSERT_TRUE(SavesInFlight::begin());
            SavesInFlight::endProgram(SIGINT);
            reached("signalled");
            SavesInFlight::end();
            reached("one save left");
            SavesInFlight::end();
            reached("survived");
            std::_Exit(0);
        },
        KilledBySignal(SIGINT),
        ::testing::AllOf(HasSubstr("[signalled][one save left]"), Not(HasSubstr("[survived]"))));
}

// A save stuck for ever (a disk that stopped answering) holds the program only so long; should the
// bound be missing, the child says so after a minute instead of hanging the test.
TEST_F(SavesInFlightTest, ASaveThatNeverEndsHoldsTheEndOnlyForTheLongestWait)
{
    EXPECT_EXIT(
        {
            ASSERT_TRUE(SavesInFlight::begin());
            SavesInFlight::endProgram(SIGTERM);
            reached("waiting");
            // A second signal does not put the end off.
            SavesInFlight::endProgram(SIGTERM);
            for (int second = 0; second < 60; ++second)
                ::sleep(1);
            reached("survived");
            std::_Exit(3);
        },
        KilledBySignal(SIGTERM), ::testing::AllOf(HasSubstr("[waiting]"), Not(HasSubstr("[survived]"))));
}

// The whole end, from the first signal on, takes three seconds at most, whether the signal ends the
// program once the saves under way are done or quits it in order; a later signal, of either kind, never
// puts the end off. The alarm that ends the program is held back and its timer read, so nothing here
// depends on the machine's speed: the second signal comes "two seconds later", when one is left.
TEST_F(SavesInFlightTest, TheEndTakesThreeSecondsAtMostFromTheFirstSignal)
{
    struct Case {
        const char* what;
        void (*first)(int);
        void (*later)(int);
    };
    const Case cases[] = {
        {"ended after the saves, then again", SavesInFlight::endProgram, SavesInFlight::endProgram},
        {"quit in order, then again", SavesInFlight::quitInOrder, SavesInFlight::quitInOrder},
        {"quit in order, then ended after the saves", SavesInFlight::quitInOrder, SavesInFlight::endProgram},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EXIT(
            {
                lv::test::holdBackTheEndsAlarm();
                ASSERT_TRUE(SavesInFlight::begin());
                each.first(SIGTERM);
                if (lv::test::theEndIsDueWithin(std::chrono::seconds(3)))
                    reached("bounded");
                ::alarm(1);
                each.later(SIGTERM);
                if (lv::test::theEndIsDueWithin(std::chrono::seconds(1)))
                    reached("not put off");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), HasSubstr("[bounded][not put off]"));
    }
}

// Once the program has torn itself down in order, what is left (a sanitizer's leak check at exit) runs
// without the bound, which would otherwise end a clean quit with the signal on a slow machine; a later
// signal does not set it again.
TEST_F(SavesInFlightTest, AProgramTornDownInOrderLeavesWithoutTheBound)
{
    EXPECT_EXIT(
        {
            lv::test::holdBackTheEndsAlarm();
            SavesInFlight::quitInOrder(SIGHUP);
            if (lv::test::theEndIsDueWithin(std::chrono::seconds(3)))
                reached("bounded");
            SavesInFlight::tornDown();
            SavesInFlight::quitInOrder(SIGTERM);
            if (::alarm(0) == 0)
                reached("unbounded");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), HasSubstr("[bounded][unbounded]"));
}

// Says when the folder of a save is synced: its rename lasts from then on.
class SyncSayingDisk final : public FileAside::Disk {
public:
    std::optional<FileAside::Cause> syncFolder(const QString& folder) override
    {
        std::optional<FileAside::Cause> cause = FileAside::Disk::syncFolder(folder);
        reached("folder synced");
        return cause;
    }
};

// The files in `folder`, hidden ones too.
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

TEST_F(SavesInFlightTest, ASaveUnderWayIsRenamedBeforeTheProgramEnds)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString destination = dir.filePath("settings.ini");
    EXPECT_EXIT(
        {
            FileAside file(destination, std::make_shared<SyncSayingDisk>());
            ASSERT_EQ(file.open(), std::nullopt);
            ASSERT_EQ(file.write("[General]\n"), std::nullopt);
            SavesInFlight::endProgram(SIGTERM);
            ASSERT_EQ(file.write("language=en\n"), std::nullopt);
            reached("written");
            std::ignore = file.commit();
            reached("survived");
            std::_Exit(0);
        },
        KilledBySignal(SIGTERM), ::testing::AllOf(HasSubstr("[written][folder synced]"), Not(HasSubstr("[survived]"))));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"settings.ini"});
    QFile saved(destination);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "[General]\nlanguage=en\n");
}

TEST_F(SavesInFlightTest, ASaveDroppedUnderWayIsRemovedBeforeTheProgramEnds)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString destination = dir.filePath("settings.ini");
    EXPECT_EXIT(
        {
            {
                FileAside file(destination);
                ASSERT_EQ(file.open(), std::nullopt);
                ASSERT_EQ(file.write("[Gen"), std::nullopt);
                SavesInFlight::endProgram(SIGTERM);
                reached("dropping");
            }
            reached("survived");
            std::_Exit(0);
        },
        KilledBySignal(SIGTERM), ::testing::AllOf(HasSubstr("[dropping]"), Not(HasSubstr("[survived]"))));
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(' ').toStdString();
}

} // namespace
