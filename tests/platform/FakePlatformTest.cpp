/*
 * Checks that FakePlatform installs its fake scheduler, clock, user defaults, settings paths and
 * distributed notifier as the global Services. On destruction it restores whatever set was
 * installed before, also when fakes are nested. With everything in virtual time, a task posted
 * through Services runs exactly when the fake scheduler is advanced to its due time.
 */
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

using lv::platform::FakePlatform;
using lv::platform::seconds;
using lv::platform::Services;

namespace {

// Compares each of the five services the tests install.
bool sameSet(const Services::Set& a, const Services::Set& b)
{
    return a.clock == b.clock && a.scheduler == b.scheduler && a.userDefaults == b.userDefaults
        && a.settingsPaths == b.settingsPaths && a.distributedNotifier == b.distributedNotifier;
}

TEST(FakePlatform, InstallsItsFakesAndRestoresTheSetBefore)
{
    const Services::Set before = Services::installed();
    {
        FakePlatform outer;
        EXPECT_EQ(&Services::scheduler(), &outer.scheduler());
        EXPECT_EQ(&Services::clock(), &outer.scheduler().clock());
        EXPECT_EQ(&Services::userDefaults(), &outer.userDefaults());
        EXPECT_EQ(&Services::settingsPaths(), &outer.paths());
        EXPECT_EQ(&Services::distributedNotifier(), &outer.distributedNotifier());
        const Services::Set outerSet = Services::installed();
        {
            FakePlatform inner;
            EXPECT_EQ(&Services::scheduler(), &inner.scheduler());
            EXPECT_NE(&inner.scheduler(), &outer.scheduler());
        }
        // Destroying the inner fake brings back the outer fake's set, not the one from before
        // both.
        EXPECT_TRUE(sameSet(Services::installed(), outerSet));
    }
    EXPECT_TRUE(sameSet(Services::installed(), before));
}

TEST(FakePlatform, ServicesWorkTogetherInVirtualTime)
{
    FakePlatform platform;
    // Posted through the installed services, so it lands on the fake scheduler's queue and runs 2
    // s ahead.
    Services::scheduler().mainQueue().asyncAfter(
        seconds(2.0), [] { Services::userDefaults().setValue("LVAppLanguage", QStringLiteral("de")); });

    platform.scheduler().advance(seconds(1.9));
    EXPECT_FALSE(platform.userDefaults().value("LVAppLanguage").isValid());
    // Reaches exactly 2.0 s, the task's due time.
    platform.scheduler().advance(seconds(0.1));
    EXPECT_EQ(platform.userDefaults().value("LVAppLanguage").toString(), "de");
    // The installed clock is the fake scheduler's own, so it shows the virtual time advanced.
    EXPECT_EQ(Services::clock().now(), seconds(2.0));
}

} // namespace
