/*
 * Exercises MHIDManager over the fake HID backend and simulated tablets in virtual time. Each test
 * gets a freshly started manager and tablets built from the manager's supported-device templates.
 * The scheduler runs until idle after each plug. Journal records the notifications the manager
 * posts through MHIDEventBridge, and the per-test hooks add their own entries to the same list, so
 * one ordered list shows how each report was routed. The tests cover routing by transport and
 * system, the order of identification requests, the boot-loader and Bluetooth roads, connect
 * retries, plugging and unplugging devices and interfaces, and queued work that comes to nothing
 * once the manager is gone.
 */
#include "device/MHIDManager.h"
#include "common/core/LVNC.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDEventBridge.h"
#include "platform/fake/FakePlatform.h"
#include "simulator/SimulatedTablet.h"
#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lv::platform::seconds;
using Pen = SimulatedReports::PenSample;

// Parses the hex, pads it with zeros to length, then overwrites bytes at the given offsets. For
// example, ("02 02", 4, {{3, 7}}) gives 02 02 00 07.
QByteArray zeroFilled(const char* hex, int length, std::initializer_list<std::pair<int, std::uint8_t>> placed = {})
{
    QByteArray bytes = hexBytes(hex);
    bytes.append(length - bytes.size(), '\0');
    for (const auto& [offset, value] : placed)
        bytes[offset] = char(value);
    return bytes;
}

// The command words of a USB request (bytes 8-13), as hex.
std::string usbCommand(const QByteArray& request) { return request.mid(8, 6).toHex(' ').toStdString(); }

// These are the command words of the three identification requests, compared with usbCommand of
// each request the tablet received.
const char* const kCpuPen = "00 00 01 02 02 04";
const char* const kStatus = "00 00 01 02 02 02";
const char* const kConnect = "00 00 01 01 01 05";

// Everything that happened, in order: hooks, parsed reports and notifications.
class Journal : public LVObserver {
public:
    // Subscribes to three notifications. The reset entry carries the notification object's
    // integer, or -1 when it holds none.
    Journal()
    {
        MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(
            this, [this](const LVNotification&) { events.push_back("parsed"); });
        MHIDEventBridge::addRecvTabletBootlaoderNotiWithObserver(
            this, [this](const LVNotification&) { events.push_back("bootloader"); });
        MHIDEventBridge::addPostResetSystemNotiWithObserver(this, [this](const LVNotification& n) {
            events.push_back("reset " + std::to_string(n.object.integerValue().value_or(-1)));
        });
    }
    // Its observers are removed, so no notification reaches a destroyed journal.
    ~Journal() override { LVNC::removeObserver(this); }
    std::vector<std::string> events;
};

struct MHIDManagerTest : ::testing::Test {
    // startWorking must succeed before any tablet is plugged; run drains what starting posted.
    void SetUp() override
    {
        manager = std::make_unique<MHIDManager>();
        ASSERT_TRUE(manager->startWorking());
        run();
    }

    // Returns the manager's template for the vpID by reference; tests edit it before plugging so
    // the profile and the matching see the change.
    MHIDDevice& entry(const char* vpID)
    {
        const auto device = manager->supportDeviceWithVPID(QString::fromLatin1(vpID));
        EXPECT_TRUE(device) << vpID;
        return *device;
    }
    // productType defaults to 3. nullopt builds a tablet without one, which starts identification
    // at the status request.
    SimulatedTabletProfile profile(const char* vpID, std::optional<int> productType = 3)
    {
        return SimulatedTabletProfile::fromTemplate(entry(vpID), productType);
    }
    // The fixture owns the tablet, so the returned reference stays valid for the whole test. A
    // silent tablet takes requests without answering them, which leaves the manager retrying.
    SimulatedTablet& plug(SimulatedTabletProfile profile, bool silent = false)
    {
        tablets.push_back(
            std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(), std::move(profile)));
        tablets.back()->setSilent(silent);
        tablets.back()->plugIn();
        run();
        return *tablets.back();
    }
    // run does only what is due now. runTo moves virtual time to an absolute second and fires the
    // timers on the way.
    void run() { platform.scheduler().runUntilIdle(); }
    void runTo(double s) { platform.scheduler().advanceTo(seconds(s)); }
    std::shared_ptr<MHIDDevice> connected(const char* vpID) const
    {
        return manager->connectedDeviceWithVPID(QString::fromLatin1(vpID));
    }

    lv::platform::FakePlatform platform;
    Journal journal;
    std::unique_ptr<MHIDManager> manager;
    std::vector<std::unique_ptr<SimulatedTablet>> tablets;
};

TEST_F(MHIDManagerTest, RoutesEveryReportByTransportSystemIdConnectStateAndHooks)
{
    const QByteArray pen = zeroFilled("02 02 10 00 20 00 30 00", 10);
    const QByteArray resetAnswer = zeroFilled("FC 89 FF FF 00 06 00 06 00 00 01 01 01 0B 00 03", 1048);
    const QByteArray bleConnectAck = zeroFilled("05 01 00 00 00 00", 40);
    const QByteArray oldAck = zeroFilled("02 02 B0 04 00", 10);
    // Each row feeds one report straight to deviceRef and names the journal entries and connect
    // state it expects. Hooks get the whole report, a system 0 device goes only to the upgrade
    // hook, and a dropped report leaves the journal empty.
    const struct {
        const char* name;
        std::int64_t transport;
        std::int32_t deviceSystem;
        bool oldStyle;
        bool hooks;
        QByteArray report;
        std::vector<std::string> expected;
        bool connectedAfter;
    } cases[] = {
        {"usb pen id 2, hooks", 0, -1, false, true, pen, {"calibration", "parsed"}, false},
        {"usb pen id 9, hooks", 0, 1, false, true, zeroFilled("09 02 10 00", 10), {"calibration", "parsed"}, false},
        {"usb pen id 2, no hooks", 0, 1, false, false, pen, {"parsed"}, false},
        {"boot-loader transport pen", 2, 1, false, true, pen, {"calibration", "parsed"}, false},
        {"usb system 0 pen", 0, 0, false, true, pen, {"upgrade"}, false},
        {"usb system 0 answer", 0, 0, false, true, resetAnswer, {"upgrade"}, false},
        {"usb system 0, no hooks", 0, 0, false, false, pen, {}, false},
        {"usb id 4 dropped", 0, 1, false, true, zeroFilled("04 02 10 00", 10), {}, false},
        {"usb answer", 0, 1, false, true, resetAnswer, {"reset 3"}, false},
        {"usb other id dropped", 0, 1, false, true, zeroFilled("07 02", 10), {}, false},
        {"old-style acknowledgement consumed", 0, 1, true, true, oldAck, {}, true},
        {"ble pen id 4, no hook", 1, 0, false, true, zeroFilled("04 02 10 00", 10), {"parsed"}, false},
        {"ble id 2 dropped", 1, 1, false, true, pen, {}, false},
        {"ble answer", 1, 1, false, true, bleConnectAck, {}, true},
        {"ble old acknowledgement not tested", 1, 1, true, true, oldAck, {}, false},
        {"transport 3 dropped", 3, 1, false, true, pen, {}, false},
        {"negative transport dropped", -1, 1, false, true, pen, {}, false},
    };
    // Each case builds a fresh device and interface, so neither connect state nor hooks carry over
    // from the previous row.
    for (const auto& c : cases) {
        journal.events.clear();
        auto device = std::make_shared<MHIDDevice>();
        device->vpID = "1-2";
        device->mTransport = lv::Transport(c.transport);
        device->deviceSystem = c.deviceSystem;
        // These devices use the same command for connecting and for its answer, so their
        // acknowledgement report is matched against it.
        if (c.oldStyle) {
            device->connectCMD = 0x0004B002;
            device->connectRecCMD = 0x0004B002;
        }
        auto ref = std::make_shared<MHIDDeviceRef>();
        if (c.hooks) {
            // The hooks capture by reference and are replaced for every row, so they compare
            // against the current row's device and report.
            manager->setCalibrationReceiveDataBlock([&](const auto& d, const QByteArray& data) {
                EXPECT_EQ(d, device);
                EXPECT_EQ(data, c.report) << "the hook gets the whole report";
                journal.events.push_back("calibration");
            });
            manager->setUpgradeDeviceReceiveDataBlock([&](const auto&, const QByteArray& data) {
                EXPECT_EQ(data, c.report);
                journal.events.push_back("upgrade");
            });
        } else {
            // With no hooks, the report can only go to parsing or be dropped.
            manager->setCalibrationReceiveDataBlock(nullptr);
            manager->setUpgradeDeviceReceiveDataBlock(nullptr);
        }
        // The report's first byte is passed as its report ID.
        manager->deviceRef(ref, device, c.report, std::uint8_t(c.report[0]), 0);
        run();
        EXPECT_EQ(journal.events, c.expected) << c.name;
        EXPECT_EQ(ref->hadConnect, c.connectedAfter) << c.name;
    }
}

// The first matching acknowledgement sets hadConnect and is swallowed. Once the interface is
// connected, the same bytes go to parsing like any other report.
TEST_F(MHIDManagerTest, OldStyleAcknowledgementIsConsumedOnceThenParsed)
{
    auto device = std::make_shared<MHIDDevice>();
    device->connectCMD = 0x0004B002;
    device->connectRecCMD = 0x0004B002;
    auto ref = std::make_shared<MHIDDeviceRef>();
    const QByteArray report = zeroFilled("02 02 B0 04 00", 10);
    manager->deviceRef(ref, device, report, 2, 0);
    EXPECT_TRUE(ref->hadConnect);
    EXPECT_TRUE(journal.events.empty());
    manager->deviceRef(ref, device, report, 2, 0);
    EXPECT_EQ(journal.events, std::vector<std::string>{"parsed"});
}

// With a product type, identification asks for cpu/pen, then status, then sends connect. cpu and
// pen come from the profile, and the versions and system come from the answers.
TEST_F(MHIDManagerTest, ProductTypeRoadAsksCpuPenThenStatusThenConnects)
{
    SimulatedTabletProfile p = profile("65520-513", 3);
    p.cpu = 8;
    p.pen = 2;
    SimulatedTablet& tablet = plug(p);
    const auto device = connected("65520-513");
    ASSERT_TRUE(device);
    ASSERT_EQ(tablet.requests().size(), 3u);
    EXPECT_EQ(usbCommand(tablet.requests()[0].second), kCpuPen);
    EXPECT_EQ(usbCommand(tablet.requests()[1].second), kStatus);
    EXPECT_EQ(usbCommand(tablet.requests()[2].second), kConnect);
    EXPECT_EQ(device->cpu, 8);
    EXPECT_EQ(device->pen, 2);
    EXPECT_EQ(device->deviceSystem, 1);
    EXPECT_EQ(device->firmwareVersion, "1.05");
    EXPECT_EQ(device->deviceVersion, "2.00");
    EXPECT_TRUE(device->deviceRefs.front()->hadConnect);
    // No request is left waiting for an answer.
    EXPECT_FALSE(manager->lastReq());
    EXPECT_EQ(manager->curDevice(), device);
}

TEST_F(MHIDManagerTest, TabletAnsweringInsideTheWriteIsIdentified)
{
    // With change handling on, the arrival itself starts the identification; without it, the
    // matching does.
    for (const bool changeHandling : {false, true}) {
        manager->setNeedDevicesChanged(changeHandling);
        SimulatedTabletProfile p = profile("65520-513", 3);
        p.cpu = 8;
        p.pen = 2;
        auto tablet = std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(), p);
        // The tablet answers inside the write call itself instead of later on the queue.
        tablet->setAnswersAtOnce(true);
        tablet->plugIn();
        run();
        const auto device = connected("65520-513");
        ASSERT_TRUE(device) << "change handling " << changeHandling;
        ASSERT_EQ(tablet->requests().size(), 3u) << "change handling " << changeHandling;
        EXPECT_EQ(usbCommand(tablet->requests()[0].second), kCpuPen);
        EXPECT_EQ(usbCommand(tablet->requests()[1].second), kStatus);
        EXPECT_EQ(usbCommand(tablet->requests()[2].second), kConnect);
        EXPECT_EQ(device->cpu, 8);
        EXPECT_EQ(device->pen, 2);
        EXPECT_EQ(device->deviceSystem, 1);
        EXPECT_EQ(device->firmwareVersion, "1.05");
        EXPECT_TRUE(device->deviceRefs.front()->hadConnect);
        // The tablet is unplugged at the end of each round, so the second round starts with
        // nothing connected.
        tablet->unplug();
        run();
        ASSERT_FALSE(connected("65520-513"));
    }
}

TEST_F(MHIDManagerTest, RoadWithoutProductTypeStartsWithStatus)
{
    // Without a product type, the cpu/pen request is skipped.
    SimulatedTablet& tablet = plug(profile("65520-513", std::nullopt));
    const auto device = connected("65520-513");
    ASSERT_TRUE(device);
    ASSERT_EQ(tablet.requests().size(), 2u);
    EXPECT_EQ(usbCommand(tablet.requests()[0].second), kStatus);
    EXPECT_EQ(usbCommand(tablet.requests()[1].second), kConnect);
    // The cpu/pen request was never sent, and the device shows cpu 1 and pen 0.
    EXPECT_EQ(device->cpu, 1);
    EXPECT_EQ(device->pen, 0);
    EXPECT_TRUE(device->deviceRefs.front()->hadConnect);
}

TEST_F(MHIDManagerTest, StatusWithBootLoaderSystemNotifiesAndSendsNothingMore)
{
    SimulatedTabletProfile p = profile("65520-513", std::nullopt);
    // The status answer reports system 0.
    p.runningSystem = 0;
    SimulatedTablet& tablet = plug(p);
    const auto device = connected("65520-513");
    ASSERT_TRUE(device);
    // Only the status request goes out; no connect follows.
    EXPECT_EQ(tablet.requests().size(), 1u);
    EXPECT_EQ(device->deviceSystem, 0);
    EXPECT_EQ(journal.events, std::vector<std::string>{"bootloader"});
    EXPECT_FALSE(device->deviceRefs.front()->hadConnect);
}

TEST_F(MHIDManagerTest, SixtyFourByteAnswersIdentifyTheDeviceWithoutItsHardwareVersion)
{
    // A tablet whose vendor interface has 64-byte reports.
    entry("65520-513").deviceRefs.front()->setReportLength(64);
    SimulatedTabletProfile p = profile("65520-513", 3);
    p.interfaces.front().reportLength = 64;
    // The tablet is silent, so the test injects each answer by hand.
    SimulatedTablet& tablet = plug(p, true);
    const auto device = connected("65520-513");
    ASSERT_TRUE(device);
    const lv::platform::HidInterfaceId id = *tablet.interfaceId(0);
    ASSERT_EQ(tablet.requests().size(), 1u);
    EXPECT_EQ(usbCommand(tablet.requests()[0].second), kCpuPen);

    // cpu/pen answer, tilt NO: chip 8, pen 2.
    platform.hid().injectInputReport(id, zeroFilled("FC 89 FF FF 00 08 00 06 00 00 01 02 02 04 00 00 08 02", 64));
    run();
    EXPECT_EQ(device->cpu, 8);
    EXPECT_EQ(device->pen, 2);
    ASSERT_EQ(tablet.requests().size(), 2u);
    EXPECT_EQ(usbCommand(tablet.requests()[1].second), kStatus);

    // Status answer, tilt NO: system 1, firmware 1.05, and nothing after byte 63; sent twice.
    static std::vector<QString> notices;
    // notices is static because qInstallMessageHandler takes a plain function pointer and the
    // lambda cannot capture; it is cleared because a static outlives the test.
    notices.clear();
    // Only the missing-hardware-version message is kept; other messages are dropped while this
    // handler is installed.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains(QLatin1String("too few for the hardware version")))
                notices.push_back(text);
        });
    const QByteArray status = zeroFilled("FC 89 FF FF 00 09 00 06 00 00 01 02 02 02 00 00 01 01 05", 64);
    platform.hid().injectInputReport(id, status);
    // The same status answer twice gives two connect requests but only one logged notice for the
    // device.
    platform.hid().injectInputReport(id, status);
    run();
    // The previous handler is restored before any expectation, so later logging is unaffected.
    qInstallMessageHandler(previous);

    EXPECT_EQ(device->deviceSystem, 1);
    EXPECT_EQ(device->firmwareVersion, "1.05");
    // A 64-byte answer ends before the hardware version, so deviceVersion stays empty.
    EXPECT_TRUE(device->deviceVersion.isEmpty());
    ASSERT_EQ(tablet.requests().size(), 4u);
    EXPECT_EQ(usbCommand(tablet.requests()[2].second), kConnect) << "identified: the connect request follows";
    EXPECT_EQ(usbCommand(tablet.requests()[3].second), kConnect);
    EXPECT_EQ(notices.size(), 1u) << "the missing hardware version is logged once per device";
}

TEST_F(MHIDManagerTest, ResetRequestPostsTheAnswersResultByte)
{
    // With no device the call returns true and sends nothing; once a device is identified it
    // returns false and the request goes out.
    EXPECT_TRUE(manager->sendRestSystemInfoReq()) << "no device: not sent";
    SimulatedTabletProfile p = profile("65520-513");
    // resetResult 3 comes back as the journal entry "reset 3".
    p.resetResult = 3;
    plug(p);
    journal.events.clear();
    EXPECT_FALSE(manager->sendRestSystemInfoReq());
    run();
    EXPECT_EQ(journal.events, std::vector<std::string>{"reset 3"});
}

TEST_F(MHIDManagerTest, AnswersOfTheOtherTiltVariantOrWithErrorsOrShortAreIgnored)
{
    SimulatedTabletProfile p = profile("65520-513");
    SimulatedTablet& tablet = plug(p);
    tablet.setSilent(true);
    const auto device = connected("65520-513");
    ASSERT_TRUE(device);
    // These values are set so that an accepted answer would show as a change.
    device->deviceSystem = -1;
    device->cpu = 0;
    // This is the count of sends so far; an accepted answer would add a follow-up request.
    const std::size_t sent = platform.hid().outputReports().size();
    const QByteArray answers[] = {
        // status, tilt YES variant, system 1
        zeroFilled("FC 89 FF FF 00 09 00 06 00 00 01 01 02 02 00 00 01 01 05", 1048),
        // cpu/pen with result 1
        zeroFilled("FC 89 FF FF 00 09 00 06 00 00 01 02 02 04 00 01 08 02", 1048),
        // status cut inside the firmware version
        hexBytes("FC 89 FF FF 00 09 00 06 00 00 01 02 02 02 00 00 01 01"),
    };
    // The answers are injected straight into interface 0; the silent tablet does not answer on its
    // own.
    for (const QByteArray& answer : answers)
        platform.hid().injectInputReport(*tablet.interfaceId(0), answer);
    run();
    EXPECT_EQ(device->deviceSystem, -1);
    EXPECT_EQ(device->cpu, 0);
    // Nothing was accepted, so no follow-up request went out.
    EXPECT_EQ(platform.hid().outputReports().size(), sent);
}

TEST_F(MHIDManagerTest, SilentOnlyConnectDeviceGetsFiveSendsThenSilence)
{
    // This template takes only the connect request, and the tablet never answers it.
    plug(profile("65520-516"), true);
    // The send count is checked at absolute times. The first send goes at plug-in, the first retry
    // at 3 s, and then one each second until there are five. At 30 s there are still five.
    const struct {
        double at;
        std::size_t sends;
    } steps[] = {{0.0, 1}, {2.9, 1}, {3.0, 2}, {3.9, 2}, {4.0, 3}, {5.0, 4}, {6.0, 5}, {30.0, 5}};
    for (const auto& step : steps) {
        runTo(step.at);
        EXPECT_EQ(platform.hid().outputReports().size(), step.sends) << "at " << step.at << " s";
    }
    // Every send, the first one and all retries, is the connect request.
    for (const auto& report : platform.hid().outputReports())
        EXPECT_EQ(usbCommand(report.data), kConnect);
}

TEST_F(MHIDManagerTest, ConnectRetriesGoToTheInterfaceThatTakesRequests)
{
    MHIDDevice& templ = entry("65520-517");
    // onlyConnect on the template puts the plugged device on the connect-and-retry road.
    templ.onlyConnect = true;
    // Its second interface takes no requests; the tablet shows it first.
    ASSERT_TRUE(templ.deviceRefs[1]->needNoConnect);
    SimulatedTabletProfile p = profile("65520-517");
    // The tablet shows the interface that takes no requests first, so sends must skip it.
    std::swap(p.interfaces[0], p.interfaces[1]);
    // The vendor interface index moves along with the swap.
    p.vendorInterface = 1;
    SimulatedTablet& tablet = plug(p, true);
    const auto device = connected("65520-517");
    ASSERT_TRUE(device);
    ASSERT_EQ(device->deviceRefs.size(), 2u);
    ASSERT_TRUE(device->deviceRefs[0]->needNoConnect);
    runTo(30.0);
    std::vector<lv::platform::HidInterfaceId> writtenTo;
    for (const auto& report : platform.hid().outputReports()) {
        writtenTo.push_back(report.id);
        EXPECT_EQ(usbCommand(report.data), kConnect);
    }
    EXPECT_EQ(writtenTo, std::vector<lv::platform::HidInterfaceId>(5, *tablet.interfaceId(1)))
        << "the first send and four retries, all to the interface that takes requests";
}

TEST_F(MHIDManagerTest, UnplugDuringRetriesStopsThem)
{
    SimulatedTablet& tablet = plug(profile("65520-516"), true);
    // By 4.5 s three sends have gone out, at 0, 3 and 4 s.
    runTo(4.5);
    EXPECT_EQ(platform.hid().outputReports().size(), 3u);
    tablet.unplug();
    runTo(30.0);
    EXPECT_EQ(platform.hid().outputReports().size(), 3u);
    EXPECT_TRUE(manager->connect_devices().empty());
    // Unplugging leaves no retry timer or task pending.
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
}

TEST_F(MHIDManagerTest, BluetoothIdentificationWaitsThreeSecondsAndSendsTwiceWhileTheMainQueueRuns)
{
    // onlyConnect is turned off so this Bluetooth device goes through identification instead of
    // connect-only.
    entry("65520-544").onlyConnect = false;
    plug(profile("65520-544"), true);
    std::vector<double> ran;
    // A task falls due at 3.5 s, between the sends at 3 and 4 s, to show that the waits do not
    // hold up the main queue.
    platform.scheduler().mainQueue().asyncAfter(seconds(3.5), [&] { ran.push_back(3.5); });
    runTo(2.9);
    EXPECT_TRUE(platform.hid().outputReports().empty());
    runTo(3.0);
    EXPECT_EQ(platform.hid().outputReports().size(), 1u);
    runTo(3.9);
    EXPECT_EQ(ran, std::vector<double>{3.5}) << "the main queue keeps running between the sends";
    EXPECT_EQ(platform.hid().outputReports().size(), 1u);
    runTo(4.0);
    ASSERT_EQ(platform.hid().outputReports().size(), 2u);
    // Both sends are the same cpu/pen request.
    EXPECT_EQ(platform.hid().outputReports()[0].data, platform.hid().outputReports()[1].data);
    EXPECT_EQ(usbCommand(platform.hid().outputReports()[0].data), kCpuPen);
    runTo(30.0);
    // No third send follows, even after 30 s.
    EXPECT_EQ(platform.hid().outputReports().size(), 2u);
}

TEST_F(MHIDManagerTest, BluetoothAcknowledgementThenBaseInformationFillsTheDevice)
{
    SimulatedTabletProfile p = profile("65520-544");
    p.battery = 0x50;
    p.cpu = 8;
    p.pen = 2;
    SimulatedTablet& tablet = plug(p);
    const auto device = connected("65520-544");
    ASSERT_TRUE(device);
    ASSERT_EQ(tablet.requests().size(), 2u) << "connect, then base information";
    EXPECT_EQ(tablet.requests()[0].first, 6);
    EXPECT_TRUE(device->deviceRefs.front()->hadConnect);
    // power takes the battery value the profile gave.
    EXPECT_EQ(device->power, 0x50);
    EXPECT_EQ(device->firmwareVersion, "1.05");
    EXPECT_EQ(device->deviceVersion, "2.00");
    EXPECT_EQ(device->cpu, 8);
    EXPECT_EQ(device->pen, 2);
    runTo(30.0);
    EXPECT_EQ(tablet.requests().size(), 2u) << "an acknowledged device gets no retries";
}

TEST_F(MHIDManagerTest, PenReportsArePostedOnceConnected)
{
    SimulatedTablet& tablet = plug(profile("65520-513"));
    journal.events.clear();
    // One pen sample from an identified tablet gives exactly one parsed notification.
    tablet.sendPenSample(Pen{Pen{}.code, 100, 200, 300, 0, 0});
    run();
    EXPECT_EQ(journal.events, std::vector<std::string>{"parsed"});
}

TEST_F(MHIDManagerTest, SecondDeviceWaitsUnannouncedUntilTheFirstLeaves)
{
    int announced = 0;
    int observed = 0;
    // The block counts announced changes of the current device, and the observer counts them
    // separately.
    manager->setCurDevicesChangedBlock([&] { ++announced; });
    manager->addCurDeviceObserver([&] { ++observed; });
    // With change handling on, the current device follows arrivals and removals.
    manager->setNeedDevicesChanged(true);
    SimulatedTabletProfile first = profile("65520-513");
    SimulatedTablet& one = plug(first, true);
    // The first tablet is silent, so its identification sends one request and then waits.
    EXPECT_EQ(one.requests().size(), 1u) << "identification starts once";
    EXPECT_EQ(announced, 1);
    SimulatedTablet& two = plug(profile("65520-769"));
    EXPECT_EQ(manager->connect_devices().size(), 2u);
    // The second device is listed but gets no request while the first is current.
    EXPECT_TRUE(two.requests().empty());
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(manager->curDevice(), connected("65520-513"));

    // When the first tablet leaves, the second becomes current and its identification begins, the
    // second announced change.
    one.unplug();
    run();
    EXPECT_EQ(manager->curDevice(), connected("65520-769"));
    EXPECT_FALSE(two.requests().empty());
    EXPECT_EQ(announced, 2);
    two.unplug();
    run();
    EXPECT_FALSE(manager->curDevice());
    // Removing the last device clears the current device, the third change.
    EXPECT_EQ(announced, 3);
    EXPECT_EQ(observed, 3) << "observers hear every change of the current device";
}

TEST_F(MHIDManagerTest, RemovingOneOfTwoInterfacesKeepsTheDevice)
{
    int announced = 0;
    manager->setCurDevicesChangedBlock([&] { ++announced; });
    manager->setNeedDevicesChanged(true);
    SimulatedTablet& tablet = plug(profile("65520-517"));
    const auto device = connected("65520-517");
    ASSERT_TRUE(device);
    ASSERT_EQ(device->deviceRefs.size(), 2u);
    ASSERT_EQ(manager->connect_devices().size(), 1u);
    // Losing interface 1 keeps the device listed and current, and no change is announced.
    platform.hid().removeInterface(*tablet.interfaceId(1));
    run();
    EXPECT_EQ(device->deviceRefs.size(), 1u);
    EXPECT_EQ(connected("65520-517"), device);
    EXPECT_EQ(announced, 1);
    // Losing the last interface drops the device and announces the change.
    platform.hid().removeInterface(*tablet.interfaceId(0));
    run();
    EXPECT_TRUE(manager->connect_devices().empty());
    EXPECT_EQ(announced, 2);
}

TEST_F(MHIDManagerTest, DeviceWhoseFirstInterfaceTakesNoRequestsIsIdentifiedThroughTheNext)
{
    SimulatedTabletProfile p = profile("65520-517");
    // The no-request interface comes first, so identification must go through the second
    // interface.
    std::swap(p.interfaces[0], p.interfaces[1]);
    p.vendorInterface = 1;
    SimulatedTablet& tablet = plug(p);
    const auto device = connected("65520-517");
    ASSERT_TRUE(device);
    ASSERT_EQ(device->deviceRefs.size(), 2u);
    EXPECT_TRUE(device->deviceRefs[0]->needNoConnect);
    EXPECT_FALSE(tablet.requests().empty());
    // The connect went through the second interface, which therefore holds hadConnect.
    EXPECT_TRUE(device->deviceRefs[1]->hadConnect);
}

TEST_F(MHIDManagerTest, BootLoaderInterfaceSetsSystemZeroAndNotifies)
{
    // This template's interface is a boot-loader one: system 0 is set, and the tablet is asked
    // nothing.
    SimulatedTablet& tablet = plug(profile("65520-770"));
    const auto device = connected("65520-770");
    ASSERT_TRUE(device);
    EXPECT_EQ(device->deviceSystem, 0);
    EXPECT_TRUE(tablet.requests().empty());
    EXPECT_EQ(journal.events, std::vector<std::string>{"bootloader"});
}

TEST_F(MHIDManagerTest, SendsToARemovedCurrentDeviceFail)
{
    SimulatedTablet& tablet = plug(profile("65520-513"));
    ASSERT_TRUE(manager->curDevice());
    tablet.unplug();
    run();
    EXPECT_TRUE(manager->curDevice()) << "without change handling the removed device stays current";
    const std::size_t sent = platform.hid().outputReports().size();
    // This returns true, as in the no-device case above, and nothing reaches the backend.
    EXPECT_TRUE(manager->sendRestSystemInfoReq());
    EXPECT_EQ(platform.hid().outputReports().size(), sent);
}

TEST_F(MHIDManagerTest, StartWorkingFailsWithoutTheRight)
{
    const SimulatedTabletProfile p = profile("65520-513");
    // When the HID backend refuses to open, startWorking returns false, and a tablet plugged in
    // afterwards is neither listed nor asked anything.
    lv::platform::FakePlatform denied;
    denied.hid().setOpenStatus(lv::platform::HidStatus::NotPermitted);
    MHIDManager refused;
    EXPECT_FALSE(refused.startWorking());
    SimulatedTablet tablet(denied.hid(), denied.scheduler().mainQueue(), p);
    tablet.plugIn();
    denied.scheduler().runUntilIdle();
    EXPECT_TRUE(refused.connect_devices().empty());
    EXPECT_TRUE(tablet.requests().empty());
}

// The device link may go while its work still waits on the queues: the sends, retries, change notices,
// reports and removals then come to nothing.
TEST_F(MHIDManagerTest, WorkLeftOnTheQueuesByAManagerThatIsGoneComesToNothing)
{
    // Replaces the manager with a freshly started one, so each scenario below begins clean.
    const auto afresh = [this] {
        manager = std::make_unique<MHIDManager>();
        ASSERT_TRUE(manager->startWorking());
        run();
    };
    // Destroys the manager, moves virtual time 30 s ahead, and checks that nothing was sent,
    // nothing was posted to the journal and nothing is left pending.
    const auto goneThenLater = [this] {
        const std::size_t sent = platform.hid().outputReports().size();
        journal.events.clear();
        manager.reset();
        platform.scheduler().advance(seconds(30));
        EXPECT_EQ(platform.hid().outputReports().size(), sent);
        EXPECT_TRUE(journal.events.empty());
        EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
    };

    // A Bluetooth tablet's first identification send waits three seconds.
    entry("65520-544").onlyConnect = false;
    // The manager is destroyed during this wait, before the first identification send falls due.
    plug(profile("65520-544"), true);
    ASSERT_TRUE(platform.hid().outputReports().empty());
    goneThenLater();

    // A silent tablet that only takes the connect request is sent it again from "com.try".
    ASSERT_NO_FATAL_FAILURE(afresh());
    // The manager is destroyed with the silent tablet's connect retries still waiting on
    // "com.try".
    plug(profile("65520-516"), true);
    goneThenLater();

    // A report already handed to the device link, a change of the current device, a removal the HID
    // library handed on to "com.device.status" and one the backend has still to tell.
    ASSERT_NO_FATAL_FAILURE(afresh());
    SimulatedTablet& tablet = plug(profile("65520-513"));
    // told counts both the block and the observer; the change queued below must reach neither.
    int told = 0;
    manager->setCurDevicesChangedBlock([&told] { ++told; });
    manager->addCurDeviceObserver([&told] { ++told; });
    tablet.setAnswersAtOnce(true);
    // A pen report, a switch of the current device, a direct interface removal and an unplug all
    // leave work queued before the manager goes.
    tablet.sendPenSample(Pen{Pen{}.code, 100, 200, 300, 0, 0});
    manager->switchSelectDevice(nullptr);
    manager->handler().hidInterfaceRemoved(*tablet.interfaceId(0));
    tablet.unplug();
    goneThenLater();
    EXPECT_EQ(told, 0);
}

TEST_F(MHIDManagerTest, TrustAndHelpPagesGoThroughThePermissionsService)
{
    // postEvents on the fake permissions service decides what checkProcessTrusted returns.
    platform.permissions().postEvents = false;
    EXPECT_FALSE(manager->checkProcessTrusted());
    platform.permissions().postEvents = true;
    EXPECT_TRUE(manager->checkProcessTrusted());
    EXPECT_TRUE(manager->goToPrivacyAccessibility());
    // helpOpens set to false makes opening a help page return false. openedTopics still records
    // both pages in order, the failing one included.
    platform.permissions().helpOpens = false;
    EXPECT_FALSE(manager->goToPrivacyListenEvent());
    EXPECT_EQ(platform.permissions().openedTopics,
              (std::vector<lv::platform::AccessTopic>{lv::platform::AccessTopic::EventPosting,
                                                      lv::platform::AccessTopic::DeviceAccess}));
}

// A null interface, or one bound to no USB device, gives -1 and leaves the buffer unchanged.
TEST_F(MHIDManagerTest, ControlRequestWithoutAUsbDeviceLeavesTheBuffer)
{
    std::uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(manager->sendCTLReqData(buffer, 4, nullptr), -1);
    MHIDDeviceRef unbound;
    EXPECT_EQ(manager->sendCTLReqData(buffer, 4, &unbound), -1);
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[3], 4);
}

} // namespace
