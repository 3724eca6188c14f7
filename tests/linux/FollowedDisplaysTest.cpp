/*
 * Tests FollowedDisplays, which wraps a FakeDisplays system. It reports each display change first
 * to a follower given at construction, then to a change callback that can be set, replaced or
 * cleared later. A VirtualScheduler drives time. The fixture notes a change and advances virtual
 * time by the coalescer's settle time, so the notification is delivered within change(). The tests
 * check the order of notification, a callback that replaces itself, and that nothing arrives after
 * destruction.
 */
#include "linux/FollowedDisplays.h"
#include "platform/fake/FakeDisplays.h"
#include "platform/fake/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lv::platform::FakeDisplays;
using lv::platform::FollowedDisplays;

struct FollowedDisplaysTest : ::testing::Test {
    void change()
    {
        system.noteChange();
        // Advancing by exactly ChangeCoalescer::settleTime lets the pending notification run
        // before change() returns.
        scheduler.advance(lv::platform::ChangeCoalescer::settleTime);
    }

    lv::platform::VirtualScheduler scheduler;
    // Declared after scheduler, so it is built after the scheduler whose main queue it uses.
    FakeDisplays system{scheduler.mainQueue()};
    // A log of who was told, in order.
    std::string told;
};

TEST_F(FollowedDisplaysTest, TheFollowerHearsEveryChangeBeforeWhateverCallbackIsInstalled)
{
    system.setDisplays(FakeDisplays::mainWithLeftAndAbove());
    FollowedDisplays displays(system, [this] { told += "follower "; });
    ASSERT_EQ(displays.displays().size(), 3u) << "the list is the system's";
    EXPECT_EQ(displays.displays()[1].name, QStringLiteral("eDP-1"));
    // Captures are expected to succeed through the wrapper as they do on the system.
    EXPECT_TRUE(displays.capture(2, 4, 2)) << "so are the captures";

    change();
    EXPECT_EQ(told, "follower ") << "with no callback installed";

    told.clear();
    displays.setChangeCallback([this] { told += "callback "; });
    change();
    EXPECT_EQ(told, "follower callback ");

    told.clear();
    displays.setChangeCallback({});
    change();
    EXPECT_EQ(told, "follower ") << "removing the callback keeps the follower";
}

TEST_F(FollowedDisplaysTest, ACallbackMayReplaceItselfWhileItRuns)
{
    FollowedDisplays displays(system, {});
    // Trace: the first change prints "first " and installs a new callback while the old one is
    // still running. The second change reaches only the new one, giving "first second ".
    displays.setChangeCallback([&] {
        told += "first ";
        displays.setChangeCallback([this] { told += "second "; });
    });
    change();
    change();
    EXPECT_EQ(told, "first second ");
}

TEST_F(FollowedDisplaysTest, NoChangeReachesItAfterItIsGone)
{
    {
        // Destroyed at the end of this block, before any change is noted.
        FollowedDisplays displays(system, [this] { told += "follower "; });
    }
    change();
    EXPECT_EQ(told, "");
}

} // namespace
