/*
 * Tests LVScreenObserver against FakePlatform, whose displays and scheduler the tests set and
 * advance by hand. An observer builds screens from the active, online, awake displays when
 * constructed and keeps them in window-system order, by display id, and with a main screen. Change
 * notices are coalesced into one display query after settling, every observer rebuilds with fresh
 * LVScreen objects, and screensChanged runs in a later scheduler turn. The expected frames fix the
 * coordinates: oriFrame is relative to the main display with y growing upward, and transFrame
 * shifts everything so the union starts at 0,0.
 */
#include "common/core/LVScreenObserver.h"

#include "common/core/GeometryPrinters.h"
#include "platform/ChangeCoalescer.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <cstring>

using lv::platform::ChangeCoalescer;
using lv::platform::DisplayInfo;
using lv::platform::FakeDisplays;
using lv::platform::FakePlatform;
using lv::platform::seconds;

namespace {

constexpr auto display = [](std::uint32_t id, const char* name, QRectF rootFrame, bool primary = false) {
    return lv::platform::FakeDisplays::display(id, QString::fromLatin1(name), rootFrame, primary);
};

class LVScreenObserverTest : public ::testing::Test {
protected:
    // Lets the change notices settle and runs what they queued.
    void settle() { platform.scheduler().advance(ChangeCoalescer::settleTime); }

    // gtest makes a new fixture per test, so each test starts from a fresh fake.
    FakePlatform platform;
};

TEST_F(LVScreenObserverTest, OneDisplay)
{
    platform.displays().setDisplays(FakeDisplays::singleDisplay());
    LVScreenObserver observer;

    ASSERT_EQ(observer.mScreens().size(), 1u);
    const LVScreen& screen = *observer.mScreens()[0];
    EXPECT_EQ(observer.mScreenFrame()->oriTotalFrame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(observer.mScreenFrame()->transTotalFrame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(screen.oriFrame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(screen.transFrame, screen.oriFrame);
    EXPECT_EQ(screen.mDisplayID, 1u);
    EXPECT_EQ(screen.mName, QStringLiteral("eDP-1"));
    EXPECT_TRUE(screen.isMainScreen);
    EXPECT_TRUE(screen.isBuiltin);
    EXPECT_EQ(observer.mainScreen(), observer.mScreens()[0]);
    EXPECT_EQ(observer.mDisplayScreen_Dict().at(1), observer.mScreens()[0]);
}

TEST_F(LVScreenObserverTest, MainDisplayWithOneToItsLeft)
{
    // In root space the second display is at the origin and the main display right of it, bottoms level.
    platform.displays().setDisplays(
        {display(1, "eDP-1", {1920, 180, 1440, 900}, true), display(2, "HDMI-1", {0, 0, 1920, 1080})});
    LVScreenObserver observer;

    ASSERT_EQ(observer.mScreens().size(), 2u);
    const LVScreen& main = *observer.mDisplayScreen_Dict().at(1);
    const LVScreen& left = *observer.mDisplayScreen_Dict().at(2);
    // Trace: ori x is the root x minus the main's root x, so HDMI-1 gets 0 − 1920 = −1920; with
    // the bottoms level both get y 0.
    EXPECT_EQ(main.oriFrame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(left.oriFrame, QRectF(-1920, 0, 1920, 1080));
    // The four numbers are the least x, least y, greatest x and greatest y over the screens and
    // the origin: −1920, 0, 1440 (the main's right edge) and 1080.
    EXPECT_EQ(observer.mScreenFrame()->oriTotalFrame, QRectF(-1920, 0, 1440, 1080));
    // The extent of those bounds: 1440 − (−1920) = 3360 wide and 1080 − 0 high.
    EXPECT_EQ(observer.mScreenFrame()->transTotalFrame, QRectF(0, 0, 3360, 1080));
    // transFrame is oriFrame moved by minus the least x and y: −1920 + 1920 = 0 here, and 0 + 1920
    // = 1920 for the main.
    EXPECT_EQ(left.transFrame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(main.transFrame, QRectF(1920, 0, 1440, 900));
}

TEST_F(LVScreenObserverTest, MainDisplayAsleepLeavesTheUnionHoldingTheOrigin)
{
    DisplayInfo main = display(1, "eDP-1", {0, 180, 1440, 900}, true);
    const DisplayInfo right = display(2, "DP-1", {1440, 0, 1920, 1080});
    platform.displays().setDisplays({main, right});
    LVScreenObserver observer;
    const std::shared_ptr<LVScreen> mainBefore = observer.mainScreen();
    ASSERT_TRUE(mainBefore);

    main.asleep = true;
    platform.displays().setDisplays({main, right});
    platform.displays().noteChange();
    settle();

    ASSERT_EQ(observer.mScreens().size(), 1u);
    EXPECT_EQ(observer.mScreens()[0]->oriFrame, QRectF(1440, 0, 1920, 1080));
    // The origin still counts in the union, so the least x stays 0 though the only screen starts
    // at 1440.
    EXPECT_EQ(observer.mScreenFrame()->oriTotalFrame, QRectF(0, 0, 3360, 1080));
    EXPECT_EQ(observer.mScreenFrame()->transTotalFrame, QRectF(0, 0, 3360, 1080));
    // With the least x and y both 0 the shift is nothing, so transFrame equals oriFrame.
    EXPECT_EQ(observer.mScreens()[0]->transFrame, QRectF(1440, 0, 1920, 1080));
    // The last display found main stays main.
    EXPECT_EQ(observer.mainScreen(), mainBefore);
}

TEST_F(LVScreenObserverTest, DisplaysLeftOfAndAboveAMainDisplayAwayFromTheRootOrigin)
{
    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    LVScreenObserver observer;

    ASSERT_EQ(observer.mScreens().size(), 3u);
    // The window system's order.
    EXPECT_EQ(observer.mScreens()[0]->mName, QStringLiteral("HDMI-1"));
    EXPECT_EQ(observer.mScreens()[1]->mName, QStringLiteral("eDP-1"));
    EXPECT_EQ(observer.mScreens()[2]->mName, QStringLiteral("DP-1"));
    EXPECT_EQ(observer.mScreens()[0]->oriFrame, QRectF(-1920, -180, 1920, 1080));
    EXPECT_EQ(observer.mScreens()[1]->oriFrame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(observer.mScreens()[2]->oriFrame, QRectF(0, 900, 1920, 1080));
    // DP-1 above the main has y 900, so y grows upward; least y −180 and greatest 900 + 1080 =
    // 1980 give a height of 2160, and eDP-1 moves to 0 + 1920, 0 + 180.
    EXPECT_EQ(observer.mScreenFrame()->oriTotalFrame, QRectF(-1920, -180, 1920, 1980));
    EXPECT_EQ(observer.mScreenFrame()->transTotalFrame, QRectF(0, 0, 3840, 2160));
    EXPECT_EQ(observer.mScreens()[0]->transFrame, QRectF(0, 0, 1920, 1080));
    EXPECT_EQ(observer.mScreens()[1]->transFrame, QRectF(1920, 180, 1440, 900));
    EXPECT_EQ(observer.mScreens()[2]->transFrame, QRectF(1920, 1080, 1920, 1080));
    EXPECT_EQ(observer.mainScreen()->mName, QStringLiteral("eDP-1"));
}

TEST_F(LVScreenObserverTest, CountsOnlyActiveOnlineAwakeDisplays)
{
    DisplayInfo inactive = display(2, "DP-1", {1440, 0, 800, 600});
    inactive.active = false;
    DisplayInfo offline = display(3, "DP-2", {2240, 0, 800, 600});
    offline.online = false;
    DisplayInfo asleep = display(4, "DP-3", {3040, 0, 800, 600});
    asleep.asleep = true;
    // Each extra display fails one of the three checks, so only the main display becomes a screen.
    platform.displays().setDisplays({display(1, "eDP-1", {0, 0, 1440, 900}, true), inactive, offline, asleep});
    LVScreenObserver observer;

    ASSERT_EQ(observer.mScreens().size(), 1u);
    EXPECT_EQ(observer.mScreens()[0]->mDisplayID, 1u);
    EXPECT_EQ(observer.mDisplayScreen_Dict().size(), 1u);
    EXPECT_EQ(observer.mScreenFrame()->transTotalFrame, QRectF(0, 0, 1440, 900));
}

TEST_F(LVScreenObserverTest, NoDisplayGivesAnEmptyUnion)
{
    platform.displays().setDisplays({});
    LVScreenObserver observer;
    EXPECT_TRUE(observer.mScreens().empty());
    EXPECT_TRUE(observer.mDisplayScreen_Dict().empty());
    EXPECT_FALSE(observer.mainScreen());
    // With no screens the bounds hold only the origin.
    EXPECT_EQ(observer.mScreenFrame()->oriTotalFrame, QRectF(0, 0, 0, 0));
}

TEST_F(LVScreenObserverTest, OneRebuildAndOneCallbackPerSettledChange)
{
    LVScreenObserver observer;
    int called = 0;
    std::size_t screensWhenCalled = 0;
    observer.screensChanged = [&] {
        ++called;
        screensWhenCalled = observer.mScreens().size();
    };
    // The count rises by one per rebuild, so the difference shows how many rebuilds ran.
    const int queriesBefore = platform.displays().queryCount();

    // Plugging a display in: the window system sends several notices over a few turns.
    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    // Three notices 0.1 s apart leave the displays unqueried and the callback uncalled until
    // settle() below.
    for (int i = 0; i < 3; ++i) {
        platform.displays().noteChange();
        platform.scheduler().advance(seconds(0.1));
    }
    EXPECT_EQ(platform.displays().queryCount(), queriesBefore);
    EXPECT_EQ(called, 0);

    settle();
    EXPECT_EQ(platform.displays().queryCount(), queriesBefore + 1);
    EXPECT_EQ(called, 1);
    // The callback ran after the rebuild and saw the three new screens.
    EXPECT_EQ(screensWhenCalled, 3u);

    platform.scheduler().advance(seconds(10));
    EXPECT_EQ(called, 1);
}

TEST_F(LVScreenObserverTest, CallbackRunsInALaterTurnOnlyWhenStillSet)
{
    LVScreenObserver observer;
    int called = 0;
    observer.screensChanged = [&] { ++called; };

    // setupAndRefreshScreens does not call screensChanged itself; the call is queued and runs only
    // when the scheduler runs.
    observer.setupAndRefreshScreens();
    EXPECT_EQ(called, 0);
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(called, 1);

    observer.setupAndRefreshScreens();
    // Cleared before the queued turn runs, so that turn calls nothing.
    observer.screensChanged = nullptr;
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(called, 1);

    {
        LVScreenObserver gone;
        gone.screensChanged = [&] { ++called; };
        // gone is destroyed before its queued turn runs, and the turn then calls nothing.
        gone.setupAndRefreshScreens();
    }
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(called, 1);
}

TEST_F(LVScreenObserverTest, IdsStayAndScreensAreReplacedOnEachRebuild)
{
    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    LVScreenObserver observer;
    // Holding the shared pointer keeps the old screen alive past the rebuild for comparison.
    const std::shared_ptr<LVScreen> kept = observer.mDisplayScreen_Dict().at(3);

    platform.displays().noteChange();
    settle();

    std::vector<std::uint32_t> ids;
    for (const auto& [id, screen] : observer.mDisplayScreen_Dict())
        ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3}));
    // The rebuild made a new LVScreen for the same id with the same frame.
    EXPECT_NE(observer.mDisplayScreen_Dict().at(3), kept);
    EXPECT_EQ(observer.mDisplayScreen_Dict().at(3)->oriFrame, kept->oriFrame);
}

TEST_F(LVScreenObserverTest, EveryObserverFollowsTheChanges)
{
    LVScreenObserver first;
    LVScreenObserver second;
    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    platform.displays().noteChange();
    settle();
    EXPECT_EQ(first.mScreens().size(), 3u);
    EXPECT_EQ(second.mScreens().size(), 3u);
}

// Copies the first four bytes with memcpy, which needs no alignment of the buffer, and reads them
// in host byte order; the image must hold at least four bytes.
std::uint32_t firstPixel(const lv::platform::ScreenImage& image)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, image.pixels.constData(), sizeof pixel);
    return pixel;
}

TEST_F(LVScreenObserverTest, SnapshotsAtTheFrameSizeAndHalfOfIt)
{
    LVScreenObserver observer;
    // No displays are set here, so the fake's starting displays are used; the expected sizes show
    // the first screen is 1440 by 900.
    const LVScreen& screen = *observer.mScreens().at(0);

    const auto full = screen.getScreenImage();
    // The half-size image halves each side: 720 by 450.
    const auto half = screen.getHalfSizeScreenImage();
    ASSERT_TRUE(full && half);
    EXPECT_EQ(full->width, 1440);
    EXPECT_EQ(full->height, 900);
    EXPECT_EQ(half->width, 720);
    EXPECT_EQ(half->height, 450);
    EXPECT_EQ(firstPixel(*half), 0xFF000001u);

    // With capture unavailable the snapshot gives nothing instead of an image.
    platform.displays().setCaptureAvailable(false);
    EXPECT_FALSE(screen.getHalfSizeScreenImage());
}

} // namespace
