/*
 * Drives MCommonFirmwareUpgradeWC through whole flashes against simulated tablets on a fake
 * platform whose virtual clock the tests move by hand, so every timeout is reached without real
 * waiting. Each test plugs a SimulatedTablet (or, through plugTorla, an application tablet paired
 * with a SimulatedTorlaBootLoader), opens a controller on the manager's current device with a
 * firmware image, calls enterBoot and advances time. The simulators are told beforehand where to
 * fall silent, vanish or hold an answer. Results are read back from the output reports the fake
 * HID layer recorded, the image the simulator received and the controller's status line, state and
 * close count. Table-driven tests call endCase between cases so no tablet, controller or hook of
 * one case reaches the next.
 */
#include "common/core/Bundle.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDManager.h"
#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"
#include "platform/fake/FakePlatform.h"
#include "simulator/SimulatedBootLoader.h"
#include "simulator/SimulatedFirmwareImage.h"
#include "simulator/SimulatedTablet.h"
#include "simulator/SimulatedTorlaBootLoader.h"
#include "support/HexBytes.h"
#include "support/Models.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lv::test::kModelKT202;

namespace {

using lv::platform::seconds;
using Step = SimulatedBootLoader::Step;
using TorlaStep = SimulatedTorlaBootLoader::Step;

// Vendor/product identifiers in the form supportDeviceWithVPID expects: an ordinary tablet, and
// the application and boot loader identities of the Torla line.
const char* const kKT202 = "65520-514";
const char* const kTorlaApp = "65520-769";
const char* const kTorlaBoot = "65520-770";

// Command words as commands() renders them: bytes 8-13 of an output report, hex pairs separated by
// spaces.
const char* const kEnterBoot = "00 00 03 01 01 02";
const char* const kCheckFlash = "00 00 03 01 01 03";
const char* const kFirmwareInfo = "00 00 03 01 01 05";
const char* const kFirmwareData = "00 00 03 01 01 04";
const char* const kCpuPen = "00 00 01 01 02 04";
const char* const kStatus = "00 00 01 01 02 02";
const char* const kConnect = "00 00 01 01 01 05";

// Status keys the controller shows on failure; the table test at the end checks each has both a
// Chinese and a distinct English entry.
const QString kNoAnswer = QStringLiteral("设备无应答,请重新插拔设备");
const QString kNotReturned = QStringLiteral("设备未进入更新模式,请重新插拔设备");
const QString kDeviceLost = QStringLiteral("设备已断开,更新未完成");
const QString kSendFailed = QStringLiteral("无法发送更新数据");
const QString kNoFirmwareData = QStringLiteral("没有可发送的固件数据");
const QString kNotRestarted = QStringLiteral("设备未重新启动,请重新插拔设备");

// A payload whose bytes differ from package to package.
QByteArray payloadOf(int length)
{
    // The i / 1025 term adds one per 1025-byte package, so package k is shifted by 8k against
    // package 0: byte 0 is 0, byte 1025 is (7175 + 1) & 0xFF = 8.
    QByteArray payload(length, '\0');
    for (int i = 0; i < length; ++i)
        payload[i] = char((i * 7 + i / 1025) & 0xFF);
    return payload;
}

// Every test has its own platform and device manager, started and following device changes as in the
// application.
struct MCommonFirmwareUpgradeWCFlashTest : ::testing::Test {
    // startWorking must succeed before anything is plugged; with device changes followed, plug-ins
    // and unplugs reach the controller's hooks as in the application.
    void SetUp() override
    {
        ASSERT_TRUE(manager().startWorking());
        manager().setNeedDevicesChanged(true);
        run();
    }

    void TearDown() override
    {
        // TearDown reuses endCase so the last case is cleaned like the earlier ones, then lets the
        // queue drain.
        endCase();
        run();
    }

    // The window closed and every tablet gone: the next case of a table starts afresh.
    void endCase()
    {
        // The controller goes first so its hooks are gone before the tablets it watches are
        // destroyed.
        controller.reset();
        torla.reset();
        tablets.clear();
        // Sixty virtual seconds let every pending delay and timeout of the finished case fire now,
        // with no controller left to act on them.
        scheduler().advance(seconds(60));
        // Drops the receive hook the controller installed, so answers in the next case do not
        // reach a destroyed controller.
        manager().setUpgradeDeviceReceiveDataBlock(nullptr);
        hid().clearOutputReports();
        closes = 0;
    }

    MHIDManager& manager() { return m_manager; }
    lv::platform::FakeHid& hid() { return m_platform.hid(); }
    lv::platform::VirtualScheduler& scheduler() { return m_platform.scheduler(); }
    void run() { scheduler().runUntilIdle(); }
    void advance(double s) { scheduler().advance(seconds(s)); }

    // Builds a profile from the manager's support table for vpID; runningSystem 0 makes the tablet
    // start in its boot loader, so the flash begins at the flash check without the enter-boot
    // request. productType is passed through to fromTemplate and may be empty.
    SimulatedTabletProfile profile(const char* vpID, std::uint8_t runningSystem = 1, std::optional<int> productType = 3)
    {
        const auto entry = manager().supportDeviceWithVPID(QString::fromLatin1(vpID));
        EXPECT_TRUE(entry) << vpID;
        SimulatedTabletProfile profile = SimulatedTabletProfile::fromTemplate(*entry, productType);
        profile.runningSystem = runningSystem;
        return profile;
    }

    // Creates the tablet unplugged, so a test can configure its boot loader before plugIn; the
    // fixture owns it until endCase.
    SimulatedTablet& add(SimulatedTabletProfile profile)
    {
        tablets.push_back(std::make_unique<SimulatedTablet>(hid(), scheduler().mainQueue(), std::move(profile)));
        return *tablets.back();
    }
    SimulatedTablet& plug(SimulatedTabletProfile profile)
    {
        SimulatedTablet& tablet = add(std::move(profile));
        tablet.plugIn();
        run();
        return tablet;
    }

    // A Torla pen display in its application firmware with the boot loader its control request starts.
    SimulatedTorlaBootLoader& plugTorla()
    {
        // The application tablet is plugged first; the boot loader simulator appears only when
        // that tablet receives its control request.
        SimulatedTablet& application = plug(profile(kTorlaApp));
        torla = std::make_unique<SimulatedTorlaBootLoader>(
            hid(), scheduler().mainQueue(), application,
            SimulatedTabletProfile::fromTemplate(*manager().supportDeviceWithVPID(kTorlaBoot)));
        return *torla;
    }

    // The controller of a window opened for the current device, with the file read.
    void open(const QByteArray& file)
    {
        // Mirrors what the window does when opened over a file: current device, hooks, close
        // callback and the package counts worked out from the header.
        controller = MCommonFirmwareUpgradeWC::make(manager());
        controller->curDevice = manager().curDevice();
        ASSERT_TRUE(controller->curDevice);
        controller->installDeviceHooks();
        controller->closeWindowBlock = [this] { ++closes; };
        controller->firmwareData = file;
        if (file.size() > 26) {
            // Packages of 1025 bytes after the 26-byte header, rounded up: a 2050-byte payload
            // gives (2050 + 1024) / 1025 = 2 packages, 3075 gives 3, 1026 gives 2. Files of 26
            // bytes or fewer leave maxPackag as it was.
            controller->maxPackag = (file.size() - 26 + 1024) / 1025;
            // Bytes 17-18 of the header, big-endian, give the last package's length, e.g. 0x04
            // 0x01 gives 1025.
            controller->ulLastPackageLen = (std::uint8_t(file[17]) << 8) | std::uint8_t(file[18]);
        }
        controller->binIndex = 0;
        // Reports from plugging and identification are dropped, so commands() and requestsWith()
        // see only what the flash sent.
        hid().clearOutputReports();
    }

    // The USB command words (bytes 8-13) of every request sent since the window opened.
    std::vector<std::string> commands()
    {
        std::vector<std::string> result;
        for (const auto& report : hid().outputReports())
            result.push_back(report.data.mid(8, 6).toHex(' ').toStdString());
        return result;
    }

    std::vector<QByteArray> requestsWith(const char* command)
    {
        std::vector<QByteArray> result;
        for (const auto& report : hid().outputReports()) {
            if (report.data.mid(8, 6).toHex(' ') == command)
                result.push_back(report.data);
        }
        return result;
    }

    // A failed flash must end with the error key, the controls enabled again and the state back at
    // Idle.
    void expectEndedWithError(const QString& key) const
    {
        const MCommonFirmwareUpgradeWC::StatusLine line = controller->statusLine();
        EXPECT_EQ(line.key, key);
        EXPECT_TRUE(line.isError);
        EXPECT_TRUE(line.controlsEnabled);
        EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
    }

    lv::platform::FakePlatform m_platform;
    MHIDManager m_manager;
    // Shared because MCommonFirmwareUpgradeWC::make hands it out that way; resetting it closes the
    // window.
    std::shared_ptr<MCommonFirmwareUpgradeWC> controller;
    std::vector<std::unique_ptr<SimulatedTablet>> tablets;
    std::unique_ptr<SimulatedTorlaBootLoader> torla;
    // Counts calls of closeWindowBlock; endCase puts it back to 0.
    int closes = 0;
};

TEST_F(MCommonFirmwareUpgradeWCFlashTest, FlashesFromTheApplicationFirmwareThroughTheRestartedBootLoader)
{
    SimulatedTablet& tablet = plug(profile(kKT202));
    const QByteArray payload = payloadOf(2050);
    // Byte 18 is both the low byte of the last package length (0x0401) and the parameter's first byte.
    open(SimulatedFirmwareImage::make(payload, hexBytes("01 22 33 44 55 66 77 88")));
    // 2050 bytes give two full packages, so the last package length is 1025 = 0x0401, whose low
    // byte 01 is also the parameter's first byte.
    ASSERT_EQ(controller->ulLastPackageLen, 0x0401);

    controller->enterBoot();
    run();
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::EnteringBoot);
    EXPECT_EQ(controller->statusLine().key, QStringLiteral("等待设备进入更新模式"));
    EXPECT_FALSE(controller->statusLine().controlsEnabled);
    // The enter-boot request unplugs the application tablet; its boot loader comes back as a new
    // device.
    EXPECT_FALSE(tablet.isPlugged());
    advance(30);

    EXPECT_EQ(tablet.bootLoader().image(), payload);
    EXPECT_TRUE(tablet.bootLoader().faults().empty());
    EXPECT_TRUE(tablet.bootLoader().isFinished());
    // The parameter bytes reach the boot loader reordered, as this expected value shows.
    EXPECT_EQ(tablet.bootLoader().firmwareInfo(), hexBytes("44 33 22 01 88 77 66 55"));
    // Enter boot, the boot loader identified, the flash, then the application firmware identified again.
    EXPECT_EQ(commands(), (std::vector<std::string>{kEnterBoot, kCpuPen, kStatus, kCheckFlash, kFirmwareInfo,
                                                    kFirmwareData, kFirmwareData, kCpuPen, kStatus, kConnect}));

    const std::vector<QByteArray> packets = requestsWith(kFirmwareData);
    ASSERT_EQ(packets.size(), 2u);
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const QByteArray& packet = packets[i];
        // Each data report is 1048 bytes: the 21 bytes of prefix checked below, then 1025 payload
        // bytes.
        ASSERT_EQ(packet.size(), 1048);
        EXPECT_EQ(packet.left(4), hexBytes("FD 89 FF FF"));
        EXPECT_EQ(packet.mid(6, 8), hexBytes("04 0E 00 00 03 01 01 04"));
        EXPECT_EQ(packet.mid(21, 1025), payload.mid(qsizetype(i) * 1025, 1025));
    }
    // The first byte and the fifth byte of these seven follow the package index: 00 in the first
    // packet, 01 in the second.
    EXPECT_EQ(packets[0].mid(14, 7), hexBytes("00 04 01 00 00 04 01"));
    EXPECT_EQ(packets[1].mid(14, 7), hexBytes("01 04 01 00 01 04 01"));

    // The last package shows the progress before it; the restarted tablet closes the window quietly.
    EXPECT_EQ(controller->statusLine().key, QStringLiteral("发送固件数据中 50.00%"));
    EXPECT_FALSE(controller->statusLine().isError);
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
    // The tablet restarting in its application firmware closed the window once, without an error.
    EXPECT_EQ(closes, 1);
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, SendsNothingBeforeTheAnswerToThePreviousRequest)
{
    const struct {
        Step step;
        std::int64_t package;
        std::vector<std::string> sent;
    } cases[] = {
        {Step::CheckFlash, 0, {kCheckFlash}},
        {Step::FirmwareInfo, 0, {kCheckFlash, kFirmwareInfo}},
        {Step::FirmwareData, 0, {kCheckFlash, kFirmwareInfo, kFirmwareData}},
        {Step::FirmwareData, 1, {kCheckFlash, kFirmwareInfo, kFirmwareData, kFirmwareData}},
    };
    for (const auto& c : cases) {
        // Step times ten plus package tells the cases apart in a failure message.
        SCOPED_TRACE(int(c.step) * 10 + int(c.package));
        SimulatedTablet& tablet = plug(profile(kKT202, 0));
        tablet.bootLoader().setSilentAt(c.step, c.package);
        open(SimulatedFirmwareImage::make(payloadOf(3 * 1025)));
        controller->enterBoot();
        // One second is enough to reach the silent step, and ten more pass the answer timeout.
        advance(1);
        EXPECT_EQ(commands(), c.sent);
        EXPECT_NE(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
        advance(10);
        expectEndedWithError(kNoAnswer);
        // Nothing more went out after the unanswered request, even after the timeout.
        EXPECT_EQ(commands(), c.sent);
        endCase();
    }
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, ABootLoaderThatDoesNotRestartAfterTheLastPackageEndsTheFlash)
{
    SimulatedTablet& tablet = plug(profile(kKT202, 0));
    // Package 1 is the last of the two a 2050-byte payload gives, so the boot loader takes it and
    // never restarts.
    tablet.bootLoader().setSilentAt(Step::FirmwareData, 1);
    open(SimulatedFirmwareImage::make(payloadOf(2050)));
    controller->enterBoot();
    // At 9.5 seconds the controller still waits for the restart; at 10.5 it has given up.
    advance(9.5);
    // The last package is out and the state idle, but the controls wait for the restart.
    EXPECT_EQ(requestsWith(kFirmwareData).size(), 2u);
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
    EXPECT_EQ(controller->statusLine().key, QStringLiteral("发送固件数据中 50.00%"));
    EXPECT_FALSE(controller->statusLine().controlsEnabled);
    advance(1);
    expectEndedWithError(kNotRestarted);
    // The boot loader never restarted, so the tablet is still plugged and the window stays open.
    EXPECT_TRUE(tablet.isPlugged());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(commands(), (std::vector<std::string>{kCheckFlash, kFirmwareInfo, kFirmwareData, kFirmwareData}));
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, ADeviceInItsBootLoaderStartsAtTheFlashCheck)
{
    SimulatedTablet& tablet = plug(profile(kKT202, 0));
    // 1026 bytes give two packages, the second holding only the last byte.
    const QByteArray payload = payloadOf(1026);
    open(SimulatedFirmwareImage::make(payload));
    controller->enterBoot();
    advance(30);
    EXPECT_EQ(tablet.bootLoader().image(), payload);
    EXPECT_TRUE(tablet.bootLoader().faults().empty());
    const std::vector<std::string> sent = commands();
    // Only the first four commands are compared; what follows depends on the restarted tablet.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4),
              (std::vector<std::string>{kCheckFlash, kFirmwareInfo, kFirmwareData, kFirmwareData}));
    // The last package carries the one payload byte left.
    const std::vector<QByteArray> packets = requestsWith(kFirmwareData);
    ASSERT_EQ(packets.size(), 2u);
    // The second packet's length bytes and header differ from a full package's, as the 0x0E byte
    // and the 01 00 01 length show.
    EXPECT_EQ(packets[1].mid(6, 2), hexBytes("00 0E"));
    EXPECT_EQ(packets[1].mid(14, 8), QByteArray(hexBytes("01 00 01 00 01 04 01")).append(payload.back()));
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, TheFlashCheckAnswerDecides)
{
    const QByteArray file = SimulatedFirmwareImage::make(payloadOf(100));
    const struct {
        const char* name;
        std::uint32_t flashSize;
        std::uint8_t result;
        std::optional<QString> error;
    } cases[] = {
        {"exactly the file", std::uint32_t(file.size()), 0, std::nullopt},
        {"one byte short", std::uint32_t(file.size() - 1), 0, QStringLiteral("请求flash空间不足！")},
        {"refused", 1u << 20, 1, QStringLiteral("请求flash大小错误！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedTablet& tablet = plug(profile(kKT202, 0));
        tablet.bootLoader().setFlashSize(c.flashSize);
        tablet.bootLoader().setCheckFlashResult(c.result);
        open(file);
        controller->enterBoot();
        advance(1);
        if (c.error) {
            expectEndedWithError(*c.error);
            // A failed check ends the flash before the firmware info request.
            EXPECT_EQ(commands(), std::vector<std::string>{kCheckFlash});
        } else {
            // Only the payload after the 26-byte header is written to flash.
            EXPECT_EQ(tablet.bootLoader().image(), file.mid(26));
        }
        endCase();
    }
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, TheDeviceLeavingDuringTheFlashIsReported)
{
    const struct {
        Step step;
        std::int64_t package;
    } cases[] = {
        {Step::CheckFlash, 0},
        {Step::FirmwareInfo, 0},
        {Step::FirmwareData, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        SimulatedTablet& tablet = plug(profile(kKT202, 0));
        // Each case unplugs the boot loader on its way through a different step; only a package
        // after the first is tried for the data step.
        tablet.bootLoader().setVanishAt(c.step, c.package);
        open(SimulatedFirmwareImage::make(payloadOf(3 * 1025)));
        controller->enterBoot();
        advance(1);
        EXPECT_FALSE(tablet.isPlugged());
        expectEndedWithError(kDeviceLost);
        // A lost device is an error, not a restart, so the window stays open.
        EXPECT_EQ(closes, 0);
        endCase();
    }
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, TheWaitForTheBootLoaderEndsWithAMessage)
{
    {
        SCOPED_TRACE("the tablet ignores the enter-boot request");
        SimulatedTablet& tablet = plug(profile(kKT202));
        // The tablet in its application firmware never leaves for its boot loader after the
        // enter-boot request.
        tablet.bootLoader().setSilentAt(Step::EnterBoot);
        open(SimulatedFirmwareImage::make(payloadOf(100)));
        controller->enterBoot();
        advance(30);
        expectEndedWithError(kNotReturned);
        EXPECT_EQ(commands(), std::vector<std::string>{kEnterBoot});
        endCase();
    }
    // The boot loader appears but never answers its identification requests, with and without a
    // product type.
    for (const std::optional<int> productType : {std::optional<int>(3), std::optional<int>()}) {
        // Without a product type the chip number is set at once: the running system is still unknown.
        SCOPED_TRACE(productType ? "the boot loader never tells its chip and system" : "nor its system");
        SimulatedTablet& tablet = plug(profile(kKT202, 1, productType));
        open(SimulatedFirmwareImage::make(payloadOf(100)));
        controller->enterBoot();
        run();
        // Silenced after the enter-boot request, so only the identification that follows goes
        // unanswered.
        tablet.setSilent(true);
        advance(5);
        // Five seconds in, the silent boot loader is still plugged and the controller still waits
        // for it.
        EXPECT_TRUE(tablet.isPlugged());
        EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::EnteringBoot);
        advance(30);
        expectEndedWithError(QStringLiteral("设备连接失败,请重新插拔设备"));
        // Without a known chip and system the controller never starts the flash check.
        EXPECT_EQ(requestsWith(kCheckFlash).size(), 0u);
        EXPECT_EQ(closes, 0);
        endCase();
    }
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, ADeviceBackInItsApplicationFirmwareClosesTheWindowQuietly)
{
    SimulatedTablet& tablet = plug(profile(kKT202));
    // The tablet answers the enter-boot request by coming back in its application firmware instead
    // of its boot loader.
    tablet.bootLoader().setReturnInApplication(true);
    open(SimulatedFirmwareImage::make(payloadOf(100)));
    controller->enterBoot();
    advance(30);
    EXPECT_EQ(closes, 1);
    // The status stays at the waiting key and the window closes without an error.
    EXPECT_EQ(controller->statusLine().key, QStringLiteral("等待设备进入更新模式"));
    EXPECT_FALSE(controller->statusLine().isError);
    EXPECT_EQ(requestsWith(kCheckFlash).size(), 0u);
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, RefusesWhatCannotBeSent)
{
    {
        SCOPED_TRACE("no firmware data");
        plug(profile(kKT202, 0));
        open(QByteArray());
        // An empty file leaves maxPackag untouched by open, so it is set to 0 here as reading such
        // a file would.
        controller->maxPackag = 0;
        controller->enterBoot();
        advance(1);
        expectEndedWithError(kNoFirmwareData);
        EXPECT_TRUE(commands().empty());
        endCase();
    }
    {
        SCOPED_TRACE("a data packet longer than the report length");
        plug(profile(kKT202, 0));
        open(SimulatedFirmwareImage::make(payloadOf(2050)));
        // A report length one byte below the 1048-byte data packet makes the first data packet
        // impossible to send.
        manager().deviceRefsOf(manager().curDevice()).front()->reportLength = 1047;
        controller->enterBoot();
        advance(1);
        expectEndedWithError(kSendFailed);
        // The check and the info request fit the shorter reports; the failure comes with the first
        // data packet.
        EXPECT_EQ(commands(), (std::vector<std::string>{kCheckFlash, kFirmwareInfo}));
        endCase();
    }
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, ShortAnswersAreIgnored)
{
    SimulatedTablet& tablet = plug(profile(kKT202, 0));
    // Every answer is cut to 15 bytes, too short for the controller to read.
    tablet.setShortReports(15);
    open(SimulatedFirmwareImage::make(payloadOf(100)));
    controller->enterBoot();
    advance(1);
    // The short answer to the flash check was dropped, so the state stays at CheckingFlash until
    // the timeout.
    EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::CheckingFlash);
    advance(10);
    expectEndedWithError(kNoAnswer);
}

// A tablet that keeps reporting its pen in its boot loader sends the updater a stream of 10-byte reports: they are
// counted, and the count written in one line once the flash is over.
TEST_F(MCommonFirmwareUpgradeWCFlashTest, ShortReportsDuringAFlashAreCountedInOneLine)
{
    SimulatedTablet& tablet = plug(profile(kKT202));
    // The answer to package 1 is held back, giving time to send pen reports while the flash waits.
    tablet.bootLoader().setHoldAt(Step::FirmwareData, 1);
    open(SimulatedFirmwareImage::make(payloadOf(3 * 1025)));
    lv::test::RecordedMessages log(QtInfoMsg);
    controller->enterBoot();
    advance(5);
    ASSERT_TRUE(tablet.hasHeldAnswer());
    for (int sample = 0; sample < 30; ++sample)
        tablet.sendPenSample({.code = lv::ReportCode::Touch, .x = 100, .y = 200, .pressure = 300});
    run();
    // While the flash runs, the short reports are only counted, not logged one by one.
    EXPECT_TRUE(log.linesWith(QStringLiteral("ignored")).isEmpty()) << "nothing while the flash runs";

    tablet.releaseHeldAnswer();
    advance(5);
    ASSERT_TRUE(tablet.bootLoader().isFinished());
    ASSERT_EQ(closes, 1);
    // After the flash, a single line reports the count of 30.
    EXPECT_EQ(log.linesWith(QStringLiteral("ignored")),
              QStringList{"30 firmware update answers of 10 bytes, too short to read, ignored"});
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, DeviceChangeRules)
{
    SimulatedTablet& first = plug(profile(kKT202));
    open(SimulatedFirmwareImage::make(payloadOf(100)));
    ASSERT_EQ(controller->curDevice->modelName, kModelKT202);

    // The same model coming back in its boot loader while the flash waits for it goes on to the check.
    controller->upgradeStatus.store(MCommonFirmwareUpgradeWC::UpgradeStatus::EnteringBoot);
    first.unplug();
    run();
    SimulatedTablet& back = add(profile(kKT202, 0));
    // Silent at the check, so the flash stops there and the test sees that the check was sent.
    back.bootLoader().setSilentAt(Step::CheckFlash);
    back.plugIn();
    advance(2);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(commands().back(), kCheckFlash);

    // Another model while idle closes the window.
    controller->upgradeStatus.store(MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
    // A different model plugged in while idle does not close the window until it is selected.
    plug(profile("65520-515"));
    EXPECT_EQ(closes, 0);
    manager().switchSelectDevice(manager().connectedDeviceWithVPID("65520-515"));
    run();
    EXPECT_EQ(closes, 1);
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, FlashesATorlaDisplayInPiecesPacedApart)
{
    const struct {
        int fileLength;
        std::size_t pieces;
    } cases[] = {{124, 2}, {125, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileLength);
        SimulatedTorlaBootLoader& boot = plugTorla();
        const QByteArray file = SimulatedFirmwareImage::make(payloadOf(c.fileLength - 26));
        open(file);
        controller->enterBoot();
        run();
        EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::EnteringBoot);
        advance(5);

        // The flash request announces the whole file length, header included.
        EXPECT_EQ(boot.requestedLength(), std::optional<std::uint32_t>(c.fileLength));
        ASSERT_EQ(boot.pieces().size(), c.pieces);
        // Each piece is 01 03 followed by 62 file bytes, 64 bytes in all.
        EXPECT_EQ(boot.pieces().front(), hexBytes("01 03") + file.left(62));
        QByteArray last = hexBytes("01 03") + file.mid(qsizetype(c.pieces - 1) * 62);
        // The last piece is padded with zero bytes up to 64.
        last.append(64 - last.size(), '\0');
        EXPECT_EQ(boot.pieces().back(), last);
        EXPECT_EQ(boot.image(), file);
        // Each piece is sent 10 ms after the one before.
        for (std::size_t i = 1; i < boot.pieceTimes().size(); ++i)
            EXPECT_EQ(boot.pieceTimes()[i] - boot.pieceTimes()[i - 1], seconds(0.01));

        const MCommonFirmwareUpgradeWC::StatusLine line = controller->statusLine();
        EXPECT_EQ(line.key, QStringLiteral("更新成功, 请重新插拔设备！"));
        EXPECT_FALSE(line.isError);
        EXPECT_EQ(controller->upgradeStatus.load(), MCommonFirmwareUpgradeWC::UpgradeStatus::Idle);
        // A Torla flash ends with its success key and leaves the window open.
        EXPECT_EQ(closes, 0);
        endCase();
    }
}

// The boot loader stays on the bus after an update; the user opens the updater again over it and updates once more.
// Its second flash request starts it afresh: the pieces of the first are forgotten, and a fault's piece counts from
// the second flash's start.
TEST_F(MCommonFirmwareUpgradeWCFlashTest, ATorlaDisplayStartsASecondUpdateInARowAfresh)
{
    SimulatedTorlaBootLoader& boot = plugTorla();
    const QByteArray first = SimulatedFirmwareImage::make(payloadOf(1000));
    open(first);
    controller->enterBoot();
    advance(5);
    ASSERT_EQ(controller->statusLine().key, MCommonFirmwareUpgradeWC::kUpdateSucceeded);
    ASSERT_EQ(boot.image(), first);

    const QByteArray second = SimulatedFirmwareImage::make(payloadOf(300));
    open(second);
    // After the first flash the current device is still the boot loader, so the second flash
    // starts from it.
    ASSERT_EQ(controller->curDevice->vpID, kTorlaBoot);
    // Vanishing when piece 1 arrives leaves only piece 0 of the second flash recorded.
    boot.setVanishAt(TorlaStep::Piece, 1);
    controller->enterBoot();
    advance(5);
    // 300 payload bytes plus the 26-byte header give 326.
    EXPECT_EQ(boot.requestedLength(), std::optional<std::uint32_t>(326));
    ASSERT_EQ(boot.pieces().size(), 1u) << "the second flash's first piece, then it left";
    EXPECT_EQ(boot.pieces().front(), hexBytes("01 03") + second.left(62));
    EXPECT_EQ(boot.pieceTimes().size(), 1u);
    EXPECT_EQ(boot.image(), second.left(62));
    expectEndedWithError(kDeviceLost);
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, TorlaFailuresEndWithTheirMessages)
{
    const struct {
        const char* name;
        bool refuses;
        std::uint8_t endResult;
        std::optional<TorlaStep> silentAt;
        std::optional<TorlaStep> vanishAt;
        QString message;
    } cases[] = {
        {"refused", true, 0, std::nullopt, std::nullopt, QStringLiteral("请求flash空间不足！")},
        {"end result not 0", false, 1, std::nullopt, std::nullopt,
         QStringLiteral("更新失败，请重新插拔设备！再此尝试")},
        {"no acceptance", false, 0, TorlaStep::Request, std::nullopt, kNoAnswer},
        {"no end", false, 0, TorlaStep::End, std::nullopt, kNoAnswer},
        {"gone while pieces are sent", false, 0, std::nullopt, TorlaStep::Piece, kDeviceLost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedTorlaBootLoader& boot = plugTorla();
        boot.setRefusesRequest(c.refuses);
        boot.setEndResult(c.endResult);
        boot.setSilentAt(c.silentAt);
        // An empty step disables vanishing, so this call is harmless for the cases that do not
        // vanish.
        boot.setVanishAt(c.vanishAt, 1);
        open(SimulatedFirmwareImage::make(payloadOf(1000)));
        controller->enterBoot();
        advance(30);
        expectEndedWithError(c.message);
        endCase();
    }
    {
        SCOPED_TRACE("the boot loader never appears");
        SimulatedTorlaBootLoader& boot = plugTorla();
        // The boot loader appears only after 60 seconds, later than the 30 the test waits.
        boot.setAppearDelay(seconds(60));
        open(SimulatedFirmwareImage::make(payloadOf(1000)));
        controller->enterBoot();
        advance(30);
        expectEndedWithError(kNotReturned);
    }
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, TheTorlaSenderStopsWithTheWindow)
{
    SimulatedTorlaBootLoader& boot = plugTorla();
    open(SimulatedFirmwareImage::make(payloadOf(1000)));
    controller->enterBoot();
    // The file is 1026 bytes, 17 pieces at 10 ms apart; after 1.1 seconds some but not all have
    // been sent.
    advance(1.1);
    const std::size_t sent = boot.pieces().size();
    ASSERT_GT(sent, 0u);
    ASSERT_LT(sent, 17u);
    // Closing the window must stop the paced sender: no piece is added afterwards.
    controller.reset();
    advance(5);
    EXPECT_EQ(boot.pieces().size(), sent);
}

TEST_F(MCommonFirmwareUpgradeWCFlashTest, TheNewMessagesAreTranslated)
{
    const std::optional<lv::StringsTable> chinese = lv::Bundle::main().strings(QStringLiteral("zh-Hans"));
    const std::optional<lv::StringsTable> english = lv::Bundle::main().strings(QStringLiteral("en"));
    ASSERT_TRUE(chinese && english);
    for (const QString& key : {kNoAnswer, kNotReturned, kDeviceLost, kSendFailed, kNoFirmwareData, kNotRestarted}) {
        // The Chinese table keeps each key as its own text, and the English table gives it a
        // different one.
        EXPECT_EQ(chinese->value(key), key) << qPrintable(key);
        EXPECT_NE(english->value(key), key) << qPrintable(key);
    }
}

} // namespace
