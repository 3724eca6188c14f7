#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"
#include "device/MHIDManager.h"
#include "linux/WorkerQueue.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"
#include "support/HangGuard.h"
#include "support/Models.h"
#include "support/ProductDeviceRef.h"
#include "support/ScopedServices.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include <chrono>
#include <memory>

using lv::platform::HttpClient;
using lv::platform::Services;
using lv::test::kModelKT201;

namespace {

// Virtual time on every queue but the Torla sender's, which has a thread of its own as in the
// application, so that what ends on which thread shows.
class SenderOnItsOwnThread final : public lv::platform::Scheduler {
public:
    explicit SenderOnItsOwnThread(lv::platform::Scheduler& virtualTime) : m_virtualTime(virtualTime) {}

    lv::platform::TaskQueue& mainQueue() override { return m_virtualTime.mainQueue(); }
    lv::platform::TaskQueue& serialQueue(const QString& label) override
    {
        return label == QStringLiteral("com.firmware.torla") ? m_sender : m_virtualTime.serialQueue(label);
    }
    lv::platform::TaskQueue& globalQueue() override { return m_virtualTime.globalQueue(); }
    bool isMainThread() const override { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

    // Lets the sender finish the task in hand and waits for its thread to end; nothing later runs.
    void stopSender()
    {
        m_sender.requestStop();
        m_sender.join();
    }

private:
    lv::platform::Scheduler& m_virtualTime;
    lv::platform::WorkerQueue m_sender{QStringLiteral("com.firmware.torla"), 1};
};

// Requests that never complete; it keeps the thread each was let go on.
class PendingHttpClient final : public HttpClient {
public:
    Request get(const QUrl&, std::int64_t, GetCompletion) override { return pending(); }
    Request download(const QUrl&, const QString&, std::int64_t, DownloadCompletion) override { return pending(); }

    std::vector<QThread*> cancelledOn;

private:
    Request pending()
    {
        return Request([this] { cancelledOn.push_back(QThread::currentThread()); });
    }
};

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

// The window closes while the Torla sender handles a piece and the list request is still pending:
// the sender held the controller then, yet the controller ends on the main thread, and its request is
// cancelled there, where its socket and timers live.
TEST_F(UpgradeWindowTest, ClosedWhileTheTorlaSenderHandlesAPieceItEndsOnTheMainThread)
{
    SenderOnItsOwnThread threads(platform.scheduler());
    PendingHttpClient http;
    Services::Set set = Services::installed();
    set.scheduler = &threads;
    set.http = &http;
    const lv::test::ScopedServices installed(set);
    device->deviceRefs = {std::make_shared<lv::test::ProductDeviceRef>(kModelKT201, 64)};

    QThread* const mainThread = QThread::currentThread();
    QSemaphore inPiece;
    QSemaphore goOn;
    controller->localizedString = [&](const QString& key) {
        if (QThread::currentThread() != mainThread) {
            inPiece.release();
            goOn.acquire();
        }
        return key;
    };
    controller->firmwareData = QByteArray(300, '\x5a');
    controller->loadListFirmware();
    controller->sendTorlaFirmwareData();
    ASSERT_TRUE(inPiece.tryAcquire(1, int(std::chrono::milliseconds(lv::test::kHangGuard).count())));

    const std::weak_ptr<MCommonFirmwareUpgradeWC> closed = controller;
    controller.reset();
    EXPECT_FALSE(closed.expired()) << "the sender holds the controller while it handles the piece";
    goOn.release();
    threads.stopSender();
    EXPECT_FALSE(closed.expired()) << "the sender's hold went to the main queue";
    EXPECT_TRUE(http.cancelledOn.empty());

    run();
    EXPECT_TRUE(closed.expired());
    EXPECT_EQ(http.cancelledOn, std::vector<QThread*>{mainThread}) << "the list request ends with the controller";
}

} // namespace
