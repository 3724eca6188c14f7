#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"
#include "device/MHIDManager.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"
#include "support/Models.h"

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

using lv::platform::Services;
using lv::test::kModelKT201;

namespace {

// The window controller's own part: set-up, the status line and the controls, with the test's own
// device manager.
class UpgradeWindowTest : public ::testing::Test {
protected:
    UpgradeWindowTest()
    {
        device->modelName = kModelKT201;
        device->displayName = kModelKT201;
        device->deviceSystem = 1;
        manager.setCurDevice(device);
        run();
    }

    ~UpgradeWindowTest() override
    {
        controller.reset();
        run();
    }

    void run() { platform.scheduler().runUntilIdle(); }

    lv::platform::FakePlatform platform;
    MHIDManager manager;
    std::shared_ptr<MHIDDevice> device = std::make_shared<MHIDDevice>();
    std::shared_ptr<MCommonFirmwareUpgradeWC> controller = MCommonFirmwareUpgradeWC::make(manager);
};

TEST_F(UpgradeWindowTest, LoadingTakesTheDeviceAsksForTheListAndFollowsTheDevice)
{
    controller->curSelect = 4;
    controller->upgradeStatus = MCommonFirmwareUpgradeWC::UpgradeStatus::SendingData;
    int closes = 0;
    controller->closeWindowBlock = [&closes] { ++closes; };

    controller->windowDidLoad();
    run();

    EXPECT_EQ(controller->curDevice, device);
    EXPECT_EQ(controller->curSelect, -1);
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
    ASSERT_EQ(platform.http().requests().size(), 1u);
    EXPECT_EQ(platform.http().requests()[0].url, QUrl(QStringLiteral("https://update.lorvan.com/tablet/update.txt")));

    // The device going away while idle closes the window.
    manager.setCurDevice(nullptr);
    run();
    EXPECT_EQ(closes, 1);
}

TEST_F(UpgradeWindowTest, StatusTextsSetTheControlsAndTheFlashingState)
{
    controller->localizedString = [](const QString& key) {
        return key == QStringLiteral("检查设备flash") ? QStringLiteral("Checking the flash") : key;
    };
    int changes = 0;
    controller->statusChangedBlock = [&changes] { ++changes; };

    controller->upgradeStatus = MCommonFirmwareUpgradeWC::UpgradeStatus::CheckingFlash;
    controller->updateShowStatusLab(QStringLiteral("检查设备flash"), false);
    run();
    EXPECT_EQ(controller->statusLine().key, QStringLiteral("检查设备flash"));
    EXPECT_EQ(controller->statusLine().text, QStringLiteral("Checking the flash"));
    EXPECT_FALSE(controller->statusLine().isError);
    EXPECT_FALSE(controller->statusLine().controlsEnabled);
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::CheckingFlash);
    EXPECT_GT(changes, 0);

    // A text that is no key (a download error) shows unchanged; an error ends the flash.
    controller->updateShowStatusLab(QStringLiteral("下载失败: host unreachable"), true);
    run();
    EXPECT_EQ(controller->statusLine().text, QStringLiteral("下载失败: host unreachable"));
    EXPECT_TRUE(controller->statusLine().isError);
    EXPECT_TRUE(controller->statusLine().controlsEnabled);
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
}

TEST_F(UpgradeWindowTest, StatusTextsFromAWorkerArriveInCallOrderAndNotAfterTheControllerIsGone)
{
    QThread* const worker = QThread::create([this] {
        for (int i = 0; i < 50; ++i)
            controller->updateShowStatusLab(QString::number(i), false);
        controller->updateShowStatusLab(QStringLiteral("last"), true);
    });
    worker->start();
    worker->wait();
    delete worker;
    run();
    EXPECT_EQ(controller->statusLine().key, QStringLiteral("last"));
    EXPECT_TRUE(controller->statusLine().controlsEnabled);

    controller->updateShowStatusLab(QStringLiteral("late"), false);
    controller.reset();
    run();
}

} // namespace
