/*
 * Exercises a simulated tablet through the fake HID layer as the host would see it. Requests are
 * written as output reports to the tablet's first interface, the scheduler runs until idle, and
 * the input reports caught by the recording observer are returned as the answers. USB and
 * Bluetooth profiles set the identifiers and values that the answers echo. The fixture attaches
 * one profile at a time, so a test that switches profiles resets the tablet and lets the removal
 * run first. Further tests cover pushed pen and key reports, timed playback, scripted misbehaviour
 * and profiles built from the bundled device list.
 */
#include "simulator/SimulatedTablet.h"
#include "common/core/Bundle.h"
#include "common/core/ObjectMapper.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDInterfaceHandler.h"
#include "device/MHIDInterfaceReq.h"
#include "device/MUSBReq.h"
#include "platform/fake/FakePlatform.h"
#include "support/HexBytes.h"
#include "support/Models.h"

#include <gtest/gtest.h>

using lv::test::kModelKT205;

namespace {

using lv::platform::HidInterfaceId;
using lv::platform::HidTransport;
using Pen = SimulatedReports::PenSample;

// `prefix`, then zero bytes up to `length`, with the given bytes placed at their offsets.
QByteArray answer(const char* prefix, int length, std::initializer_list<std::pair<int, std::uint8_t>> placed = {})
{
    // Offsets in placed index the padded result, so they may lie past the prefix as long as they
    // stay below length.
    QByteArray bytes = hexBytes(prefix);
    bytes.append(length - bytes.size(), '\0');
    for (const auto& [offset, value] : placed)
        bytes[offset] = char(value);
    return bytes;
}

class RecordingObserver : public lv::platform::HidObserver {
public:
    explicit RecordingObserver(lv::platform::VirtualScheduler& scheduler) : m_scheduler(scheduler) {}
    void hidInterfaceArrived(HidInterfaceId id, const lv::platform::HidInterfaceInfo& info) override
    {
        arrived.emplace_back(id, info);
    }
    void hidInterfaceRemoved(HidInterfaceId id) override { removed.push_back(id); }
    void hidInputReport(HidInterfaceId, const QByteArray& report) override
    {
        reports.push_back(report);
        // Each report's virtual time is kept alongside it, which the playback test compares
        // against its interval.
        times.push_back(m_scheduler.now());
    }
    std::vector<std::pair<HidInterfaceId, lv::platform::HidInterfaceInfo>> arrived;
    std::vector<HidInterfaceId> removed;
    std::vector<QByteArray> reports;
    std::vector<lv::platform::Duration> times;

private:
    lv::platform::VirtualScheduler& m_scheduler;
};

SimulatedTabletProfile usbProfile()
{
    SimulatedTabletProfile profile;
    profile.vendorId = 65520;
    profile.productId = 514;
    profile.product = "KT202 (F3)";
    // A single interface with 1048-byte reports, so request pads each request to 1048 bytes and
    // the USB answers come back at that length.
    profile.interfaces = {{0xFF0A, {{0xFF0A, 1}}, 1048}};
    // cpu and pen come back as the last two bytes of the cpu/pen answer, 08 02, and resetResult
    // comes back as the last byte of the reset answer, 03.
    profile.cpu = 8;
    profile.pen = 2;
    profile.resetResult = 3;
    return profile;
}

SimulatedTabletProfile bleProfile()
{
    SimulatedTabletProfile profile = usbProfile();
    profile.productId = 544;
    profile.transport = HidTransport::Bluetooth;
    // The battery value 0x50 shows up inside the Bluetooth base info answer.
    profile.battery = 0x50;
    return profile;
}

struct SimulatedTabletTest : ::testing::Test {
    void attach(SimulatedTabletProfile profile)
    {
        // Matching is set to the profile's vendor and product IDs before the tablet exists. The
        // assertion below then expects exactly one arrival from plugIn.
        hid().setMatching({{profile.vendorId, profile.productId}});
        hid().open(true);
        hid().start(&observer);
        tablet = std::make_unique<SimulatedTablet>(hid(), platform.scheduler().mainQueue(), std::move(profile));
        // Arrivals are cleared before plugging in, because attach may run again on the same
        // fixture after an earlier tablet.
        observer.arrived.clear();
        tablet->plugIn();
        platform.scheduler().runUntilIdle();
        ASSERT_EQ(observer.arrived.size(), 1u);
    }
    // Sends as the HID library does and returns what came back.
    std::vector<QByteArray> request(const std::shared_ptr<MHIDInterfaceReq>& req)
    {
        EXPECT_TRUE(req);
        // The request data is padded with zeros to its report length, and truncated if longer,
        // before being sent under its report ID.
        return request(std::uint8_t(req->rid), req->req_data.leftJustified(req->reportLength, '\0', true));
    }
    std::vector<QByteArray> request(std::uint8_t reportId, const QByteArray& data)
    {
        // Earlier reports are dropped, so the return holds only what this request produced once
        // the scheduler is idle.
        observer.reports.clear();
        hid().setOutputReport(*tablet->interfaceId(0), reportId, data);
        platform.scheduler().runUntilIdle();
        return observer.reports;
    }
    lv::platform::FakeHid& hid() { return platform.hid(); }

    lv::platform::FakePlatform platform;
    RecordingObserver observer{platform.scheduler()};
    std::unique_ptr<SimulatedTablet> tablet;
};

using Handler = MHIDInterfaceHandler;

TEST_F(SimulatedTabletTest, AnswersTheUsbIdentificationRequests)
{
    attach(usbProfile());
    // The expected answers count 00 01 to 00 06 in case order. This matches the order in which the
    // requests below are built after the session is set to 1, so reordering the cases changes
    // them.
    MUSBReq_SetSessionID(1);
    const struct {
        const char* name;
        std::shared_ptr<MHIDInterfaceReq> req;
        QByteArray expected;
    } cases[] = {
        {"cpu/pen, tilt NO", Handler::getCommonCpuPenReqData_USBWithReportLength(1048, false),
         answer("FC 89 FF FF 00 01 00 06 00 00 01 02 02 04 00 00 08 02", 1048)},
        {"cpu/pen, tilt YES", Handler::getCommonCpuPenReqData_USBWithReportLength(1048, true),
         answer("FC 89 FF FF 00 02 00 06 00 00 01 01 02 04 00 00 08 02", 1048)},
        {"status, tilt NO", Handler::getCommonStatusReqData_USBWithReportLength(1048, false),
         answer("FC 89 FF FF 00 03 00 06 00 00 01 02 02 02 00 00 01 01 05", 1048, {{83, 0x02}, {84, 0x00}})},
        {"status, tilt YES", Handler::getCommonStatusReqData_USBWithReportLength(1048, true),
         answer("FC 89 FF FF 00 04 00 06 00 00 01 01 02 02 00 00 01 01 05", 1048, {{83, 0x02}, {84, 0x00}})},
        {"connect", Handler::getCommonConnectReqData_USBWithReportLength(1048),
         answer("FC 89 FF FF 00 05 00 08 00 00 01 01 01 05 00 00", 1048)},
        {"reset", Handler::getResetSystemReqData_USB_TorlaWithReportLength(1048),
         answer("FC 89 FF FF 00 06 00 06 00 00 01 01 01 0B 00 03", 1048)},
    };
    for (const auto& c : cases) {
        const std::vector<QByteArray> answers = request(c.req);
        ASSERT_EQ(answers.size(), 1u) << c.name;
        // Comparing as spaced hex text makes a failing case print readable bytes.
        EXPECT_EQ(answers[0].toHex(' ').toStdString(), c.expected.toHex(' ').toStdString()) << c.name;
    }
}

TEST_F(SimulatedTabletTest, AnswersABadCrcWithAnErrorAndLeavesUnknownCommandsUnanswered)
{
    attach(usbProfile());
    // This request begins FD where the answers begin FC. The reply echoes its header but turns the
    // request's final 00 into 02.
    QByteArray status = hexBytes("FD 89 FF FF 00 07 00 06 00 00 01 02 02 02 00 00");
    EXPECT_EQ(request(0, status),
              std::vector<QByteArray>{answer("FC 89 FF FF 00 07 00 06 00 00 01 02 02 02 00 02", 1048)});
    MUSBReq_SetSessionID(1);
    // A well-formed check flash request gets no reply at all from the tablet.
    EXPECT_TRUE(request(Handler::getCommonCheckFlashReqData_USBWithReportLength(1048)).empty());
}

TEST_F(SimulatedTabletTest, AcknowledgesTheOldStyleConnect)
{
    SimulatedTabletProfile profile = usbProfile();
    // 0x0004B002 written low byte first is 02 B0 04 00, the request sent below. The
    // acknowledgement puts 02 in front of it and pads it to ten bytes.
    profile.connectCMD = 0x0004B002;
    profile.connectRecCMD = 0x0004B002;
    attach(profile);
    EXPECT_EQ(request(0, hexBytes("02 B0 04 00 00 00 00 00")),
              std::vector<QByteArray>{hexBytes("02 02 B0 04 00 00 00 00 00 00")});
    // A different command on the same report ID gets no answer.
    EXPECT_TRUE(request(0, hexBytes("09 01 04 00 00 00 00 00")).empty());
}

TEST_F(SimulatedTabletTest, AnswersTheBluetoothRequests)
{
    attach(bleProfile());
    EXPECT_EQ(request(Handler::getCommonConnectReqData_BLE2()),
              std::vector<QByteArray>{answer("05 01 00 00 00 00", SimulatedReports::kBleAnswerLength)});
    EXPECT_EQ(request(Handler::getCommonBaseInfoReqData_BLE()),
              std::vector<QByteArray>{answer("05 03 00 00 1B 00 00 00 50 01 05 02 00",
                                             SimulatedReports::kBleAnswerLength, {{33, 0x08}, {34, 0x02}})});
    EXPECT_EQ(request(6, hexBytes("00 03 00 00 00 07")),
              std::vector<QByteArray>{answer("05 03 00 00 00 02", SimulatedReports::kBleAnswerLength)});
}

TEST_F(SimulatedTabletTest, ToldOfEachConnectionOnceItsAcknowledgementIsOnItsWay)
{
    SimulatedTabletProfile oldStyle = usbProfile();
    oldStyle.connectCMD = 0x0004B002;
    oldStyle.connectRecCMD = 0x0004B002;
    // Requests are built up front: session 1 gives the USB connect the 00 01 seen in its
    // acknowledgement, and the status request is built under session 2.
    MUSBReq_SetSessionID(1);
    const std::shared_ptr<MHIDInterfaceReq> usbConnect = Handler::getCommonConnectReqData_USBWithReportLength(1048);
    const std::shared_ptr<MHIDInterfaceReq> bleConnect = Handler::getCommonConnectReqData_BLE2();
    MUSBReq_SetSessionID(2);
    const std::shared_ptr<MHIDInterfaceReq> status = Handler::getCommonStatusReqData_USBWithReportLength(1048, false);
    const struct {
        const char* name;
        SimulatedTabletProfile profile;
        std::uint8_t reportId;
        QByteArray connect;
        QByteArray acknowledgement;
        QByteArray keyReport;
    } cases[] = {
        {"USB", usbProfile(), std::uint8_t(usbConnect->rid), usbConnect->req_data.leftJustified(1048, '\0', true),
         answer("FC 89 FF FF 00 01 00 08 00 00 01 01 01 05 00 00", 1048), hexBytes("02 F0 01 00 00 00 00 00 00 00")},
        {"USB, old style", oldStyle, 0, hexBytes("02 B0 04 00 00 00 00 00"), hexBytes("02 02 B0 04 00 00 00 00 00 00"),
         hexBytes("02 F0 01 00 00 00 00 00 00 00")},
        {"Bluetooth LE", bleProfile(), std::uint8_t(bleConnect->rid),
         bleConnect->req_data.leftJustified(bleConnect->reportLength, '\0', true),
         answer("05 01 00 00 00 00", SimulatedReports::kBleAnswerLength), hexBytes("04 F0 01 00 00 00 00 00 00 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the previous tablet and running the scheduler lets its removal finish before
        // the next attach counts arrivals.
        tablet.reset();
        platform.scheduler().runUntilIdle();
        attach(c.profile);
        int connections = 0;
        // What the tablet sends when told must reach the host after the acknowledgement.
        tablet->setConnectedHandler([&] {
            ++connections;
            tablet->sendKey(SimulatedReports::KeyForm::Word, 0x0001);
        });
        // The status request is built in the USB form, so only USB profiles check that an ordinary
        // answer does not count as a connection.
        if (c.profile.transport == HidTransport::Usb) {
            EXPECT_EQ(request(status).size(), 1u);
        }
        EXPECT_EQ(connections, 0) << "an answer that is no acknowledgement";
        EXPECT_EQ(request(c.reportId, c.connect), (std::vector<QByteArray>{c.acknowledgement, c.keyReport}));
        EXPECT_EQ(connections, 1);
        // A second connect is acknowledged again and calls the handler again, giving two answers
        // and a count of two.
        EXPECT_EQ(request(c.reportId, c.connect).size(), 2u);
        EXPECT_EQ(connections, 2) << "every acknowledgement is told";
    }
}

TEST_F(SimulatedTabletTest, SendsPenAndKeyReports)
{
    attach(usbProfile());
    // USB pen reports start with 02 and put x and y low byte first: 0x234 becomes 34 02 and 0x178
    // becomes 78 01, with the tilts 20 E0 last.
    tablet->sendPenSample({lv::ReportCode::Hover, 0x234, 0x178, 0, 0x20, 0xE0});
    tablet->sendPenSample({lv::ReportCode::TouchLower, 0x1234, 0x5678, 0x200, 0, 0});
    tablet->sendPenSample({lv::ReportCode::Leave, 0, 0, 0, 0, 0});
    tablet->sendKey(SimulatedReports::KeyForm::Word, 0x0201);
    // Word keys follow 02 F0 low byte first, so 0x0201 becomes 01 02. The byte form uses a
    // different code byte and puts its value in the fifth byte.
    tablet->sendKey(SimulatedReports::KeyForm::Word, SimulatedReports::kWheelOtherWay);
    tablet->sendKey(SimulatedReports::KeyForm::Byte, 0x10);
    platform.scheduler().runUntilIdle();
    const std::vector<QByteArray> expected{
        hexBytes("02 A0 34 02 78 01 00 00 20 E0"), hexBytes("02 A3 34 12 78 56 00 02 00 00"),
        hexBytes("02 C0 00 00 00 00 00 00 00 00"), hexBytes("02 F0 01 02 00 00 00 00 00 00"),
        hexBytes("02 F0 08 02 00 00 00 00 00 00"), hexBytes("02 42 00 00 10 00 00 00 00 00"),
    };
    EXPECT_EQ(observer.reports, expected);

    tablet.reset();
    platform.scheduler().runUntilIdle();
    attach(bleProfile());
    observer.reports.clear();
    // Bluetooth pen reports start with 04 instead of 02 and keep the same layout.
    tablet->sendPenSample({lv::ReportCode::TouchUpper, 1, 2, 3, 4, 5});
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(observer.reports, std::vector<QByteArray>{hexBytes("04 A5 01 00 02 00 03 00 04 05")});
}

TEST_F(SimulatedTabletTest, PlaysSamplesAtTheChosenRate)
{
    attach(usbProfile());
    const auto interval = lv::platform::seconds(0.005);
    // The second sample has code Touch and x 2; its report carries A1 as the code byte checked
    // below.
    tablet->playPenSamples({{lv::ReportCode::Hover, 1}, {lv::ReportCode::Touch, 2}, {lv::ReportCode::Leave}}, interval);
    platform.scheduler().advance(lv::platform::seconds(1));
    ASSERT_EQ(observer.reports.size(), 3u);
    // The first sample goes out at time zero and each later one a full interval after the
    // previous, all within the one second advanced.
    EXPECT_EQ(observer.times, (std::vector<lv::platform::Duration>{interval * 0, interval, interval * 2}));
    EXPECT_EQ(std::uint8_t(observer.reports[1][1]), 0xA1);

    observer.reports.clear();
    const lv::platform::TimerHandle handle =
        tablet->playPenSamples({{lv::ReportCode::Hover}, {lv::ReportCode::Hover}}, interval);
    // Running until idle sends only the sample that is due now. Cancelling the handle then stops
    // the second sample, so advancing a second adds nothing.
    platform.scheduler().runUntilIdle();
    handle.cancel();
    platform.scheduler().advance(lv::platform::seconds(1));
    EXPECT_EQ(observer.reports.size(), 1u);
}

TEST_F(SimulatedTabletTest, MisbehavesOnDemand)
{
    attach(usbProfile());
    // The raw request data is sent without padding to the report length, and the tablet still
    // answers it.
    const QByteArray connect = Handler::getCommonConnectReqData_USBWithReportLength(1048)->req_data;

    tablet->setSilent(true);
    EXPECT_TRUE(request(0, connect).empty());
    tablet->setSilent(false);

    tablet->setShortReports(4);
    // Short reports cut the answer down to its first four bytes.
    EXPECT_EQ(request(0, connect), std::vector<QByteArray>{hexBytes("FC 89 FF FF")});
    tablet->setShortReports(std::nullopt);

    // With 2, the first request is answered and the second unplugs the tablet instead of
    // answering.
    tablet->unplugOnRequest(2);
    EXPECT_EQ(request(0, connect).size(), 1u);
    const HidInterfaceId id = *tablet->interfaceId(0);
    EXPECT_TRUE(request(0, connect).empty());
    EXPECT_EQ(observer.removed, std::vector<HidInterfaceId>{id});
    EXPECT_FALSE(tablet->isPlugged());
    EXPECT_FALSE(hid().isPlugged(id));

    observer.arrived.clear();
    tablet->plugIn();
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(observer.arrived.size(), 1u);
    // Plugging in again gives a new interface ID, and the tablet answers on that ID.
    EXPECT_NE(*tablet->interfaceId(0), id);
    EXPECT_EQ(request(0, connect).size(), 1u);
}

TEST(SimulatedTabletProfile, FollowsTheDeviceListTemplate)
{
    // Reads the device list shipped in the main bundle and builds the KT205 entry from it through
    // the object mapper.
    const auto list = lv::Bundle::main().plist("MHIDSupportDevices");
    ASSERT_TRUE(list);
    std::shared_ptr<MHIDDevice> kt205;
    for (const lv::Value& entry : list->toArray()) {
        if (entry["modelName"].toString() == kModelKT205)
            kt205 = lv::objectWithValue<MHIDDevice>(entry);
    }
    ASSERT_TRUE(kt205);
    // The 3 passed here shows up in the product name as KT205 (F3).
    const SimulatedTabletProfile profile = SimulatedTabletProfile::fromTemplate(*kt205, 3);
    EXPECT_EQ(profile.vendorId, 65520);
    EXPECT_EQ(profile.productId, 517);
    EXPECT_EQ(profile.product, "KT205 (F3)");
    EXPECT_EQ(profile.transport, HidTransport::Usb);
    ASSERT_EQ(profile.interfaces.size(), 2u);
    // The vendor interface is the first of the two. The second has usage page 13, a single usage
    // pair and 64-byte reports.
    EXPECT_EQ(profile.vendorInterface, 0u);
    EXPECT_EQ(profile.interfaces[1].primaryUsagePage, 13);
    EXPECT_EQ(profile.interfaces[1].usagePairs, (std::vector<lv::platform::HidUsagePair>{{13, 2}}));
    EXPECT_EQ(profile.interfaces[1].reportLength, 64);
}

} // namespace
