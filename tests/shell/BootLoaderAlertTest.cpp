/*
 * Tests how the root page answers the boot-loader notice posted through MHIDEventBridge: one alert
 * at a time, none while a widget named MCommonFirmwareUpgradeWC is shown, and, on confirmation,
 * the firmware updater opened over the root page's window only when a tablet is plugged in. SetUp
 * loads the root page and runs the fixture to 0.3 before each test. Alerts are read from the fake
 * dialogs and answered with answerAlert, and log lines of the shell's category are checked through
 * RecordedMessages.
 */
#include "ShellFixture.h"

#include "support/DialogWindow.h"
#include "support/RecordedMessages.h"

#include "device/MHIDEventBridge.h"

#include <QWidget>

#include <vector>

namespace lv::test {
namespace {

struct BootLoaderAlertTest : ShellFixture {
    void SetUp() override
    {
        load();
        runTo(0.3);
    }
    // Every alert shown, answered or not, so the count keeps growing.
    const std::vector<lv::platform::Dialogs::Alert>& alerts() { return platform.dialogs().alerts(); }
    static bool logged(const RecordedMessages& messages, const char* text)
    {
        // True when any line logged in the shell category contains `text`.
        return !messages.linesIn(QStringLiteral("lorvan.shell")).filter(QString::fromUtf8(text)).isEmpty();
    }
};

TEST_F(BootLoaderAlertTest, OneNoticeShowsOneAlertOverTheRaisedWindow)
{
    // The root page starts hidden; the alert must raise it.
    ASSERT_FALSE(root->isVisible());
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    ASSERT_EQ(alerts().size(), 1U);
    EXPECT_EQ(alerts()[0].message, "当前设备处于更新模式,需要进行更新才能正常使用。");
    EXPECT_EQ(alerts()[0].buttons, QStringList{"确定"});
    EXPECT_EQ(lv::test::dialogWindow(alerts()[0]), root->window());
    EXPECT_TRUE(root->isVisible()) << "an alert over a hidden window goes unseen";
}

TEST_F(BootLoaderAlertTest, TheBootLoaderNoticeReachesThePageOnceAfterARepeatedSetUp)
{
    // A repeated setupHidManager must not subscribe twice: one notice still gives one alert.
    root->setupHidManager();
    root->setupHidManager();
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    EXPECT_EQ(alerts().size(), 1U);
}

TEST_F(BootLoaderAlertTest, ANoticeWhileTheAlertShowsShowsNoSecond)
{
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    EXPECT_EQ(alerts().size(), 1U);
    // Answering clears the pending alert, so the next notice may show another.
    ASSERT_TRUE(platform.dialogs().answerAlert(0));
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    EXPECT_EQ(alerts().size(), 2U) << "once answered, a new notice shows a new alert";
}

TEST_F(BootLoaderAlertTest, ANoticeWhileTheUpdaterIsOpenIsIgnored)
{
    QWidget updater;
    // The object name alone marks the updater; hiding the widget lets the next notice through.
    updater.setObjectName(QStringLiteral("MCommonFirmwareUpgradeWC"));
    updater.show();
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    EXPECT_TRUE(alerts().empty());
    updater.hide();
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    EXPECT_EQ(alerts().size(), 1U);
}

TEST_F(BootLoaderAlertTest, ConfirmingWithoutATabletOpensNothing)
{
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    const RecordedMessages info(QtInfoMsg);
    ASSERT_TRUE(platform.dialogs().answerAlert(0));
    EXPECT_TRUE(logged(info, "no current tablet: the firmware updater does not open"));
}

TEST_F(BootLoaderAlertTest, ConfirmingWithATabletOpensTheUpdaterOverTheRootPagesWindow)
{
    std::vector<QWidget*> openedOver;
    // The block records the window the updater would open over instead of opening it.
    root->openFirmwareUpdaterBlock = [&openedOver](QWidget& window) { openedOver.push_back(&window); };
    plug(kVpIdKT202);
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    EXPECT_TRUE(openedOver.empty()) << "not before the user confirms";
    ASSERT_TRUE(platform.dialogs().answerAlert(0));
    EXPECT_EQ(openedOver, std::vector<QWidget*>{root->window()});
}

TEST_F(BootLoaderAlertTest, WithoutAnUpdaterPutInConfirmingSaysSo)
{
    plug(kVpIdKT202);
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    // Without openFirmwareUpdaterBlock set, confirming logs a warning.
    const RecordedMessages warnings(QtWarningMsg);
    ASSERT_TRUE(platform.dialogs().answerAlert(0));
    EXPECT_TRUE(logged(warnings, "no firmware updater was put in"));
}

TEST_F(BootLoaderAlertTest, AnAlertAnsweredAfterThePageWentDoesNothing)
{
    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    // The root page goes while its alert is pending; answering still succeeds and logs nothing
    // about the updater.
    root.reset();
    const RecordedMessages info(QtInfoMsg);
    EXPECT_TRUE(platform.dialogs().answerAlert(0));
    EXPECT_FALSE(logged(info, "firmware updater"));
}

} // namespace
} // namespace lv::test
