/*
 * Checks the shell's root view controller on a fake platform. It covers how start-up opens the HID
 * link, first telling configured earlier applications to quit if any of them are running. It also
 * covers which root page shows (connected, no device or permission) and how pages follow tablets
 * being plugged in and unplugged. Time is the fake scheduler's and only moves through runTo, so
 * the 0.2 s and 0.3 s delays are checked exactly. Tests that loop reset root, devices and counters
 * between rounds, so each load starts fresh.
 */
#include "ShellFixture.h"

#include "common/core/LVNC.h"
#include "platform/Hid.h"
#include "shell/MConnectVC.h"
#include "shell/MMainViewController.h"
#include "shell/MPermissionsVC.h"
#include "shell/MThemeManager.h"
#include "shell/MUnconnectVC.h"
#include "shell/ThemeSource.h"

#include <QLabel>
#include <QPointer>

namespace lv::test {
namespace {

using lv::platform::RunningApplication;

// Fills in only the pid and the bundle identifier.
RunningApplication running(qint64 pid, const QString& id)
{
    RunningApplication application;
    application.pid = pid;
    application.bundleIdentifier = id;
    return application;
}

const QString kEarlierDriver = QStringLiteral("com.example.EarlierDriver.desktop");
const QString kEarlierSettings = QStringLiteral("com.example.EarlierSettings.desktop");

struct StartUpTest : ShellFixture {
    // Names both earlier applications as configured and makes the given ids run alongside an
    // unrelated editor at pid 10. The given ids get pids counting up from 20, so {driver,
    // settings} gives pids 20 and 21.
    void runEarlier(const std::vector<QString>& ids)
    {
        platform.userDefaults().setValue(MViewController::kEarlierApplicationsKey,
                                         QStringList{kEarlierDriver, kEarlierSettings});
        std::vector<RunningApplication> applications{running(10, QStringLiteral("org.example.Editor.desktop"))};
        qint64 pid = 20;
        for (const QString& id : ids)
            applications.push_back(running(pid++, id));
        platform.workspace().setRunningApplications(applications);
    }
    // The scheduler's clock in seconds, as a double, so it can be compared with runTo targets.
    double now() { return std::chrono::duration<double>(platform.scheduler().now()).count(); }
    template <class Page>
    Page* rootPage() const
    {
        // The root's current child as Page, or null when no page is shown or it is of another
        // kind.
        return qobject_cast<Page*>(root->curChildVC());
    }
    // Follows the chain root → connected page → main page → "lbConnectDevice" label. It returns a
    // marker string when any link is missing, so a failed comparison shows where the chain broke.
    QString shownDevice() const
    {
        const auto* connected = rootPage<MConnectVC>();
        const auto* main = connected ? qobject_cast<MMainViewController*>(connected->curChildVC()) : nullptr;
        const auto* label = main ? main->findChild<QLabel*>(QStringLiteral("lbConnectDevice")) : nullptr;
        return label ? label->text() : QStringLiteral("<no main page>");
    }
};

TEST_F(StartUpTest, WithoutEarlierApplicationsTheDeviceLinkStartsWithinTheLoad)
{
    // An empty list and a list holding only an unrelated app both mean that no earlier application
    // is running.
    for (const std::vector<QString>& running : {std::vector<QString>{}, std::vector<QString>{"org.other.desktop"}}) {
        runEarlier(running);
        load();
        EXPECT_TRUE(root->openHidSuc());
        EXPECT_EQ(languageSetups, 1);
        EXPECT_TRUE(platform.distributedNotifier().posted().empty());
        // Clears the state so the next round's load starts from nothing.
        root.reset();
        devices = std::make_unique<MHIDManager>();
        languageSetups = 0;
    }
}

TEST_F(StartUpTest, NoEarlierApplicationIsLookedForWhenNoneIsConfigured)
{
    // The earlier driver is running but no earlier applications are configured, so no notice is
    // sent and the start does not wait.
    platform.workspace().setRunningApplications({running(20, kEarlierDriver)});
    load();
    EXPECT_TRUE(root->openHidSuc());
    EXPECT_TRUE(platform.distributedNotifier().posted().empty());
}

TEST_F(StartUpTest, RunningEarlierApplicationsGetOneNoticeAndTheStartWaitsAFifthOfASecond)
{
    // Whether one or both earlier applications are running, exactly one notice with no object and
    // no user info is posted.
    for (const std::vector<QString>& running :
         {std::vector<QString>{kEarlierDriver}, std::vector<QString>{kEarlierSettings, kEarlierDriver}}) {
        runEarlier(running);
        const std::size_t before = platform.distributedNotifier().posted().size();
        const double start = now();
        load();
        ASSERT_EQ(platform.distributedNotifier().posted().size(), before + 1);
        const auto& notice = platform.distributedNotifier().posted().back();
        EXPECT_EQ(notice.name, "LVCFGQuitFromNewDriverDNotification");
        EXPECT_TRUE(notice.object.isEmpty());
        EXPECT_TRUE(notice.userInfo.isEmpty());
        // The link is still closed at 0.199 s and opens at 0.2 s.
        runTo(start + 0.199);
        EXPECT_FALSE(root->openHidSuc());
        runTo(start + 0.2);
        EXPECT_TRUE(root->openHidSuc());
        root.reset();
        devices = std::make_unique<MHIDManager>();
    }
}

TEST_F(StartUpTest, AFailedStartShowsThePermissionPage)
{
    platform.hid().setOpenStatus(lv::platform::HidStatus::NotPermitted);
    load();
    EXPECT_FALSE(root->openHidSuc());
    ASSERT_NE(rootPage<MPermissionsVC>(), nullptr);
    // Still shown a second later: a failed start is not retried by itself.
    runTo(1);
    EXPECT_NE(rootPage<MPermissionsVC>(), nullptr);
}

// A tablet whose nodes the user may not open is not "no tablet": the page that says how to allow it shows,
// at start and when the last tablet that could be opened leaves.
TEST_F(StartUpTest, ATabletThatCannotBeOpenedShowsThePermissionPage)
{
    using lv::platform::DeviceAccess;
    // The tablet is present but cannot be opened, and the node it names is reported.
    const lv::platform::TabletAccess locked{DeviceAccess::PresentButNotAccessible, {QStringLiteral("/dev/hidraw3")}};
    platform.permissions().setTabletAccess(locked);
    load();
    // The HID link itself opens; the permission page comes from the tablet access check once 0.3 s
    // have passed.
    EXPECT_TRUE(root->openHidSuc());
    runTo(0.3);
    EXPECT_NE(rootPage<MPermissionsVC>(), nullptr);

    platform.permissions().setTabletAccess({DeviceAccess::Accessible, {}});
    SimulatedTablet& tablet = plug(kVpIdKT202);
    ASSERT_NE(rootPage<MConnectVC>(), nullptr);
    // Access is locked again before the unplug, so losing the only tablet leads back to the
    // permission page and not to the no-device page.
    platform.permissions().setTabletAccess(locked);
    tablet.unplug();
    settle();
    EXPECT_NE(rootPage<MPermissionsVC>(), nullptr);

    // With no tablet at all, a tablet that comes and goes ends on the no-device page.
    platform.permissions().setTabletAccess({DeviceAccess::NoTablet, {}});
    plug(kVpIdKT202).unplug();
    settle();
    EXPECT_NE(rootPage<MUnconnectVC>(), nullptr);
}

TEST_F(StartUpTest, ATabletPresentShowsTheConnectedPageAfterThreeTenthsOfASecond)
{
    load();
    bool announcedWithChangesOn = false;
    std::shared_ptr<MHIDDevice> announced;
    // Records what the device manager looks like at the moment the root announces devices. It also
    // checks that this happens before any page exists.
    root->devicesAnnounced = [&] {
        announcedWithChangesOn = devices->needDevicesChanged();
        announced = devices->curDevice();
        EXPECT_EQ(root->curChildVC(), nullptr) << "told before the first page shows";
    };
    plug(kVpIdKT202);
    // One millisecond early, there is still no page and no announcement.
    runTo(0.299);
    EXPECT_EQ(root->curChildVC(), nullptr);
    EXPECT_FALSE(devices->needDevicesChanged());
    EXPECT_FALSE(announced);
    runTo(0.3);
    ASSERT_NE(rootPage<MConnectVC>(), nullptr);
    EXPECT_TRUE(announcedWithChangesOn);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->modelName, kModelKT202);
    // The first page fills the 960 × 600 root.
    EXPECT_EQ(root->curChildVC()->geometry(), QRect(0, 0, 960, 600));
    EXPECT_EQ(shownDevice(), "KT202");
}

TEST_F(StartUpTest, NoTabletShowsTheNoDevicePage)
{
    load();
    runTo(0.3);
    EXPECT_NE(rootPage<MUnconnectVC>(), nullptr);
}

TEST_F(StartUpTest, PagesFollowTabletsGoingAndComing)
{
    load();
    SimulatedTablet& first = plug(kVpIdKT202);
    runTo(0.3);
    const QPointer<LVViewController> firstConnected = rootPage<MConnectVC>();
    ASSERT_TRUE(firstConnected);

    first.unplug();
    settle();
    EXPECT_NE(rootPage<MUnconnectVC>(), nullptr);
    // The QPointer has gone null, which shows the old connected page was deleted and not just
    // hidden.
    EXPECT_FALSE(firstConnected) << "the page that left is deleted";

    plug(kVpIdKT202);
    ASSERT_NE(rootPage<MConnectVC>(), nullptr);
    EXPECT_EQ(shownDevice(), "KT202");
}

TEST_F(StartUpTest, TheCurrentTabletGoingWhileAnotherStaysRefreshesTheSamePages)
{
    load();
    SimulatedTablet& kt202 = plug(kVpIdKT202);
    plug(kVpIdKT201);
    runTo(0.3);
    auto* const connected = rootPage<MConnectVC>();
    ASSERT_NE(connected, nullptr);
    auto* const main = qobject_cast<MMainViewController*>(connected->curChildVC());
    ASSERT_NE(main, nullptr);
    const LVViewController* const content = main->curChildVC();
    EXPECT_EQ(shownDevice(), "KT202");

    // KT202 was current. Removing it while KT201 stays keeps the same connected, main and content
    // pages, and only the device label changes.
    kt202.unplug();
    settle();
    EXPECT_EQ(rootPage<MConnectVC>(), connected);
    EXPECT_EQ(connected->curChildVC(), main);
    EXPECT_EQ(main->curChildVC(), content);
    EXPECT_EQ(shownDevice(), "KT201");
}

TEST_F(StartUpTest, TheConnectedPageAsksForTheEventRightFirst)
{
    // Without the event-posting right, the connected page shows the permission page as its child
    // first.
    platform.permissions().postEvents = false;
    load();
    plug(kVpIdKT202);
    runTo(0.3);
    auto* const connected = rootPage<MConnectVC>();
    ASSERT_NE(connected, nullptr);
    auto* const permissions = qobject_cast<MPermissionsVC*>(connected->curChildVC());
    ASSERT_NE(permissions, nullptr);

    ASSERT_TRUE(click("enterToContent"));
    EXPECT_EQ(connected->curChildVC(), permissions) << "nothing changes while the right is missing";

    platform.permissions().postEvents = true;
    ASSERT_TRUE(click("enterToContent"));
    EXPECT_NE(qobject_cast<MMainViewController*>(connected->curChildVC()), nullptr);
}

// Sets only the detail background and the text colour; every other field stays empty.
std::shared_ptr<MThemeManager> skin(const QString& background, const QString& text)
{
    auto theme = std::make_shared<MThemeManager>();
    theme->functionDetailBackgroundColor = background;
    theme->functionTextColor = text;
    return theme;
}

// The root pages wear the skin, pages made later too, and a skin change repaints them without a restart.
TEST_F(StartUpTest, ThePagesWearTheSkinAndFollowItsChanges)
{
    // Reads a page's Window and WindowText colours as the skin's background and text.
    const auto colours = [](const QWidget* page) {
        return std::pair(page->palette().color(QPalette::Window).name(),
                         page->palette().color(QPalette::WindowText).name());
    };
    load();
    // The skin is applied before any page exists, yet the page made at 0.3 s wears it.
    root->applyTheme(*skin(QStringLiteral("#202428"), QStringLiteral("#e0e0e0")));
    runTo(0.3);
    ASSERT_NE(rootPage<MUnconnectVC>(), nullptr);
    EXPECT_EQ(colours(root->curChildVC()), std::pair(QString("#202428"), QString("#e0e0e0")));

    // Posting the notification repaints the current page at once.
    LVNC::postNotificationName(MRefreshWhenThemeChangedNoti,
                               std::shared_ptr<const MThemeManager>(skin("#f4f5f7", "#1f2328")));
    EXPECT_EQ(colours(root->curChildVC()), std::pair(QString("#f4f5f7"), QString("#1f2328")));
    // A page made after the change also wears the new skin.
    plug(kVpIdKT202);
    ASSERT_NE(rootPage<MConnectVC>(), nullptr);
    EXPECT_EQ(colours(root->curChildVC()), std::pair(QString("#f4f5f7"), QString("#1f2328")));

    LVNC::postNotificationName(MRefreshWhenThemeChangedNoti,
                               std::shared_ptr<const MThemeManager>(skin("not a colour", "#101010")));
    // The background is not a colour, so it keeps its previous value while the text still changes.
    // This is checked on the root itself.
    EXPECT_EQ(colours(root.get()), std::pair(QString("#f4f5f7"), QString("#101010")))
        << "a colour the skin lacks stays as it was";
}

// Starts with the HID open refused and event posting missing, so load ends on the permission page.
struct PermissionPageTest : StartUpTest {
    void SetUp() override
    {
        platform.hid().setOpenStatus(lv::platform::HidStatus::NotPermitted);
        platform.permissions().postEvents = false;
        load();
        ASSERT_NE(rootPage<MPermissionsVC>(), nullptr);
    }
};

TEST_F(PermissionPageTest, TheHelpButtonsOpenTheirTopics)
{
    using lv::platform::AccessTopic;
    ASSERT_TRUE(click("goToPrivacyAccessibility"));
    ASSERT_TRUE(click("goToPrivacyListenEvent"));
    // The accessibility button opened EventPosting first, then the listen-event button opened
    // DeviceAccess.
    EXPECT_EQ(platform.permissions().openedTopics,
              (std::vector<AccessTopic>{AccessTopic::EventPosting, AccessTopic::DeviceAccess}));
}

TEST_F(PermissionPageTest, TheButtonsWearTheSkinAndFollowItsChanges)
{
    const auto look = [this](const char* name) {
        const QPalette& palette = root->findChild<QWidget*>(QString::fromLatin1(name))->palette();
        return std::pair(palette.color(QPalette::Button).name(), palette.color(QPalette::ButtonText).name());
    };
    auto dark = skin(QStringLiteral("#202428"), QStringLiteral("#e0e0e0"));
    dark->functionSubItemBackgroundColor = QStringLiteral("#33373d");
    // Buttons take functionSubItemBackgroundColor as their button colour and functionTextColor as
    // their text.
    root->applyTheme(*dark);
    for (const char* name : {"goToPrivacyAccessibility", "goToPrivacyListenEvent", "enterToContent"})
        EXPECT_EQ(look(name), std::pair(QString("#33373d"), QString("#e0e0e0"))) << name;

    auto light = skin(QStringLiteral("#eaf2fc"), QStringLiteral("#102a4c"));
    light->functionSubItemBackgroundColor = QStringLiteral("#d6e5f8");
    LVNC::postNotificationName(MRefreshWhenThemeChangedNoti, std::shared_ptr<const MThemeManager>(light));
    EXPECT_EQ(look("enterToContent"), std::pair(QString("#d6e5f8"), QString("#102a4c")));
}

TEST_F(PermissionPageTest, ARecheckWithoutTheRightKeepsThePage)
{
    MPermissionsVC* const page = rootPage<MPermissionsVC>();
    // The HID link would now open, but the event right is still missing, so the recheck keeps the
    // same page and does not start.
    platform.hid().setOpenStatus(lv::platform::HidStatus::Success);
    ASSERT_TRUE(click("enterToContent"));
    EXPECT_EQ(rootPage<MPermissionsVC>(), page);
    EXPECT_FALSE(root->openHidSuc());
}

TEST_F(PermissionPageTest, ARecheckWithTheRightRetriesTheStart)
{
    const QPointer<MPermissionsVC> first = rootPage<MPermissionsVC>();
    platform.permissions().postEvents = true;
    // With the right granted but the HID link still refused, the recheck retries the start, fails,
    // and replaces the page with a new one.
    ASSERT_TRUE(click("enterToContent"));
    EXPECT_FALSE(root->openHidSuc());
    EXPECT_NE(rootPage<MPermissionsVC>(), nullptr);
    EXPECT_FALSE(first) << "a fresh permission page replaces the old one";

    platform.hid().setOpenStatus(lv::platform::HidStatus::Success);
    ASSERT_TRUE(click("enterToContent"));
    EXPECT_TRUE(root->openHidSuc());
    // Once the start succeeds and no tablet is present, the no-device page shows 0.3 s later.
    runTo(now() + 0.3);
    EXPECT_NE(rootPage<MUnconnectVC>(), nullptr);
}

} // namespace
} // namespace lv::test
