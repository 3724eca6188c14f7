/*
 * Drives LVHIDHandler over the fake HID backend. The fixture creates the manager, sets the
 * vendor-product pairs to match, and opens and starts it; it then plugs interfaces in and runs the
 * fake scheduler so queued work reaches the delegate. RecordingDelegate keeps every match and
 * removal call with the thread it came on, and recordReport collects the input reports registered
 * for an interface. The cases cover matching, failed opening, output reports, the input buffer,
 * removal and USB control requests, with LVHIDDeviceRef and MHIDDeviceRef read through the same
 * handles.
 */
#include "DeviceTestSupport.h"

#include "device/LVHIDHandler.h"
#include "device/LVHIDHandlerDelegate.h"
#include "device/LVHIDSystemDevice.h"
#include "device/LVMatchDevice.h"
#include "device/MHIDDeviceRef.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using lv::platform::FakeHid;
using lv::platform::HidInterfaceInfo;
using lv::platform::HidTransport;
namespace HidStatus = lv::platform::HidStatus;

// The status sendReqData returns when it is given no bytes or no handle.
constexpr std::int32_t kGeneralError = std::int32_t(0xE00002BC);

// An interface of 65520-514 with primary usage page 0xFF0A (65290) and two usage pairs. Passing
// another productId gives an interface the matching leaves out.
HidInterfaceInfo vendorInterface(std::int32_t productId = 514)
{
    return {.path = "/dev/hidraw3",
            .vendorId = 65520,
            .productId = productId,
            .product = "KT202 (F3)",
            .primaryUsagePage = 0xFF0A,
            .usagePairs = {{0xFF0A, 1}, {13, 2}},
            .transport = HidTransport::Usb};
}

// The six-argument call records a match and the four-argument call a removal. onMainThread shows
// which queue the call came on.
class RecordingDelegate : public LVHIDHandlerDelegate {
public:
    struct Call {
        LVHIDDeviceHandle device;
        std::int32_t result;
        QString vpID;
        std::int32_t pup;
        lv::Array usagePairs;
        bool removal;
        bool onMainThread;
    };
    void hidHandler(LVHIDHandler*, LVHIDDeviceHandle device, std::int32_t result, const QString& vpID, std::int32_t pup,
                    const lv::Array& usagePairs) override
    {
        calls.push_back(
            {device, result, vpID, pup, usagePairs, false, lv::platform::Services::scheduler().isMainThread()});
    }
    void hidHandler(LVHIDHandler*, LVHIDDeviceHandle device, std::int32_t result, const QString& vpID) override
    {
        calls.push_back({device, result, vpID, 0, {}, true, lv::platform::Services::scheduler().isMainThread()});
    }
    std::vector<Call> calls;
};

struct Received {
    std::vector<QByteArray> reports;
    std::vector<std::uint32_t> reportIDs;
};

// The context is the Received to fill. The bytes and report id are copied at once, so they can be
// read after the scheduler has run.
void recordReport(void* context, std::int32_t result, void*, std::uint32_t, std::uint32_t reportID,
                  const std::uint8_t* report, std::int64_t reportLength)
{
    auto* received = static_cast<Received*>(context);
    EXPECT_EQ(result, 0);
    received->reports.emplace_back(reinterpret_cast<const char*>(report), qsizetype(reportLength));
    received->reportIDs.push_back(reportID);
}

// A started handler over the fake backend, matching KT202 (65520-514).
struct LVHIDHandlerTest : ::testing::Test {
    LVHIDHandlerTest()
    {
        handler.createHIDManagerRef();
        // Both matching entries are the same pair; the backend is given both, as the size check in
        // the first case shows.
        const lv::Array matching{matchDeviceDictWithVendorID(65520, 514), matchDeviceDictWithVendorID(65520, 514)};
        handler.setupMatchDevices(&matching);
    }
    void start()
    {
        // Opening must succeed before starting. After a failed open the start does nothing, as
        // FailedOpenRegistersNothing shows.
        ASSERT_EQ(handler.hidManagerOpen(), HidStatus::Success);
        handler.hidManagerStarWorking();
    }
    // Plugs an interface in and returns its handle once the delegate was told.
    LVHIDDeviceHandle plug(const HidInterfaceInfo& info = vendorInterface())
    {
        // id keeps the last plugged interface, which the cases use to inject reports into it or
        // remove it.
        id = hid().addInterface(info);
        platform.scheduler().runUntilIdle();
        // Returns the device of the latest delegate call. That is the new interface only if it
        // matched; nullptr comes back only while no call has been made at all.
        return delegate.calls.empty() ? nullptr : delegate.calls.back().device;
    }
    FakeHid& hid() { return platform.hid(); }

    lv::platform::FakePlatform platform;
    RecordingDelegate delegate;
    // Declared after delegate, so it takes the address of an object already built, and it is
    // destroyed before that object.
    LVHIDHandler handler{&delegate};
    lv::platform::HidInterfaceId id = 0;
};

TEST_F(LVHIDHandlerTest, MatchesListedDevicesOnceOnTheStatusQueue)
{
    // Interfaces present before start are matched too, but the delegate hears of them only once
    // the scheduler runs.
    hid().addInterface(vendorInterface());
    hid().addInterface(vendorInterface(999));
    start();
    EXPECT_TRUE(hid().isExclusive());
    EXPECT_EQ(hid().matching().size(), 2u);
    EXPECT_TRUE(delegate.calls.empty()) << "present devices are told in a later turn";
    platform.scheduler().runUntilIdle();

    // One call only: the 999 interface does not match, and the two identical matching entries do
    // not give two calls.
    ASSERT_EQ(delegate.calls.size(), 1u);
    const RecordingDelegate::Call& call = delegate.calls[0];
    EXPECT_FALSE(call.removal);
    EXPECT_FALSE(call.onMainThread);
    EXPECT_EQ(call.result, 0);
    EXPECT_EQ(call.vpID, "65520-514");
    EXPECT_EQ(call.pup, 0xFF0A);
    // Each usage pair becomes a dictionary with DeviceUsage and DeviceUsagePage, so 0xFF0A shows
    // as 65290.
    const lv::Array pairs{lv::Dictionary{{"DeviceUsage", 1}, {"DeviceUsagePage", 65290}},
                          lv::Dictionary{{"DeviceUsage", 2}, {"DeviceUsagePage", 13}}};
    EXPECT_EQ(call.usagePairs, pairs);
    EXPECT_EQ(LVHIDDeviceRef::getTransportWithHIDDeviceRef(call.device), "USB");
}

TEST_F(LVHIDHandlerTest, FailedOpenRegistersNothing)
{
    // The failed status is returned as it is. The later start then neither starts the backend nor
    // reports the interface already present.
    hid().setOpenStatus(HidStatus::NotPermitted);
    hid().addInterface(vendorInterface());
    EXPECT_EQ(handler.hidManagerOpen(), HidStatus::NotPermitted);
    handler.hidManagerStarWorking();
    platform.scheduler().runUntilIdle();
    EXPECT_FALSE(hid().isStarted());
    EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(LVHIDHandlerTest, SendWithoutBytesOrHandleFailsAndSendsNothing)
{
    start();
    LVHIDDeviceHandle device = plug();
    ASSERT_NE(device, nullptr);
    const QByteArray bytes = hexBytes("FD 89");
    // Either null gives kGeneralError before anything reaches the backend.
    EXPECT_EQ(handler.sendReqData(nullptr, 0, 64, device), kGeneralError);
    EXPECT_EQ(handler.sendReqData(&bytes, 0, 64, nullptr), kGeneralError);
    EXPECT_TRUE(hid().outputReports().empty());
}

TEST_F(LVHIDHandlerTest, SendsExactlyTheReportLength)
{
    start();
    LVHIDDeviceHandle device = plug();
    const QByteArray bytes = hexBytes("FD 89 FF FF");
    // Exactly the given length is sent: a shorter length cuts the bytes, and a longer one pads
    // with zeros. So 7 gives the four bytes and three zeros, and 0 still sends one empty report on
    // report id 6.
    const struct {
        std::int64_t length;
        const char* sent;
    } cases[] = {
        {0, ""},
        {2, "FD 89"},
        {4, "FD 89 FF FF"},
        {7, "FD 89 FF FF 00 00 00"},
    };
    for (const auto& c : cases) {
        hid().clearOutputReports();
        EXPECT_EQ(handler.sendReqData(&bytes, 6, c.length, device), HidStatus::Success);
        const FakeHid::OutputReport expected{id, 6, hexBytes(c.sent)};
        ASSERT_EQ(hid().outputReports().size(), 1u) << c.length;
        EXPECT_EQ(hid().outputReports()[0], expected) << c.length;
    }
}

TEST_F(LVHIDHandlerTest, InterfaceRecordSendsOnItsHandle)
{
    start();
    MHIDDeviceRef deviceRef;
    deviceRef.setupHIDDeviceRef(plug());
    const QByteArray bytes = hexBytes("00 03 00 00 00 03");
    // The record sends on the handle it was set up with, here with report id 6 and the whole
    // 6-byte request.
    EXPECT_EQ(deviceRef.sendReqData(&bytes, 6, 6), HidStatus::Success);
    ASSERT_EQ(hid().outputReports().size(), 1u);
    EXPECT_EQ(hid().outputReports()[0].data, bytes);
    EXPECT_EQ(deviceRef.getVPID(), "65520-514");
    EXPECT_EQ(deviceRef.getVID(), 65520);
    EXPECT_EQ(deviceRef.getPID(), 514);
    EXPECT_EQ(deviceRef.getHIDDeviceRefProduct(), "KT202 (F3)");
}

TEST(LVHIDDeviceRef, MissingHandleReadsAsZero)
{
    // Without a handle the readers give zero values instead of failing; vendor and product 0 read
    // as "0-0".
    EXPECT_EQ(LVHIDDeviceRef::getVPIDWithHIDDeviceRef(nullptr), "0-0");
    EXPECT_EQ(LVHIDDeviceRef::getPUPWithHIDDeviceRef(nullptr), 0);
    EXPECT_TRUE(LVHIDDeviceRef::getUsagePairsWithHIDDeviceRef(nullptr).empty());
    EXPECT_TRUE(LVHIDDeviceRef::getTransportWithHIDDeviceRef(nullptr).isEmpty());
    EXPECT_TRUE(LVHIDDeviceRef().getHIDDeviceRefProduct().isEmpty());
}

TEST_F(LVHIDHandlerTest, ReportsArriveWholeAndLongOnesAreCutToTheBuffer)
{
    start();
    LVHIDDeviceHandle device = plug();
    // A 4-byte buffer: the 3-byte report arrives whole, and the 6-byte one is cut to its first
    // four bytes.
    std::array<std::uint8_t, 4> buffer{};
    Received received;
    handler.registerInputReportCallbackWithHidDeviceRef(device, buffer.data(), buffer.size(), recordReport, &received);
    hid().injectInputReport(id, hexBytes("02 A0 34"));
    hid().injectInputReport(id, hexBytes("FC 89 FF FF 00 01"));
    platform.scheduler().runUntilIdle();
    ASSERT_EQ(received.reports.size(), 2u);
    EXPECT_EQ(received.reports[0], hexBytes("02 A0 34"));
    // The report id passed to the callback is the first report byte.
    EXPECT_EQ(received.reportIDs[0], 2u);
    EXPECT_EQ(received.reports[1], hexBytes("FC 89 FF FF"));
    EXPECT_EQ(received.reportIDs[1], 0xFCu);
}

// Reports mostly come in runs from one interface; runs from two interfaces that take turns must each
// still reach their own callback.
TEST_F(LVHIDHandlerTest, ReportsOfTwoInterfacesTakingTurnsReachTheirOwnCallbacks)
{
    start();
    LVHIDDeviceHandle first = plug();
    const lv::platform::HidInterfaceId firstId = id;
    LVHIDDeviceHandle second = plug();
    const lv::platform::HidInterfaceId secondId = id;
    ASSERT_NE(first, second);
    std::array<std::uint8_t, 8> firstBuffer{}, secondBuffer{};
    Received firstReceived, secondReceived;
    handler.registerInputReportCallbackWithHidDeviceRef(first, firstBuffer.data(), 8, recordReport, &firstReceived);
    handler.registerInputReportCallbackWithHidDeviceRef(second, secondBuffer.data(), 8, recordReport, &secondReceived);

    hid().injectInputReport(firstId, hexBytes("02 A0 01"));
    hid().injectInputReport(secondId, hexBytes("02 A0 02"));
    hid().injectInputReport(firstId, hexBytes("02 A0 03"));
    hid().injectInputReport(firstId, hexBytes("02 A0 04"));
    hid().injectInputReport(secondId, hexBytes("02 A0 05"));
    platform.scheduler().runUntilIdle();

    // Within each interface, the order of injection is kept.
    EXPECT_EQ(firstReceived.reports,
              (std::vector<QByteArray>{hexBytes("02 A0 01"), hexBytes("02 A0 03"), hexBytes("02 A0 04")}));
    EXPECT_EQ(secondReceived.reports, (std::vector<QByteArray>{hexBytes("02 A0 02"), hexBytes("02 A0 05")}));
}

TEST_F(LVHIDHandlerTest, NoReportAfterRemovalAndLaterSendsFailCleanly)
{
    start();
    LVHIDDeviceHandle device = plug();
    auto buffer = std::make_unique<std::array<std::uint8_t, 16>>();
    Received received;
    handler.registerInputReportCallbackWithHidDeviceRef(device, buffer->data(), 16, recordReport, &received);

    // The report injected before the removal still arrives; the one injected after it does not.
    hid().injectInputReport(id, hexBytes("02 A0 01"));
    hid().removeInterface(id);
    hid().injectInputReport(id, hexBytes("02 A0 02"));
    platform.scheduler().runUntilIdle();
    // The record frees its buffer while handling the removal.
    buffer.reset();
    hid().injectInputReport(id, hexBytes("02 A0 03"));
    // Calling hidInputReport directly for the removed id must not reach the freed buffer either.
    handler.hidInputReport(id, hexBytes("02 A0 04"));
    platform.scheduler().runUntilIdle();

    ASSERT_EQ(received.reports.size(), 1u);
    EXPECT_EQ(received.reports[0], hexBytes("02 A0 01"));
    // Removal is reported with the same handle and vpID as the match, and it closes the handle.
    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_TRUE(delegate.calls[1].removal);
    EXPECT_EQ(delegate.calls[1].device, device);
    EXPECT_EQ(delegate.calls[1].vpID, "65520-514");
    EXPECT_FALSE(device->isOpen());
    const QByteArray bytes = hexBytes("FD");
    // A send on the closed handle fails without reaching the backend.
    EXPECT_NE(handler.sendReqData(&bytes, 0, 64, device), HidStatus::Success);
    EXPECT_TRUE(hid().outputReports().empty());
}

TEST_F(LVHIDHandlerTest, WithoutDelegateMatchingOnlyLogsAndRemovalStillCloses)
{
    start();
    LVHIDDeviceHandle device = plug();
    ASSERT_NE(device, nullptr);
    // With the delegate cleared, the next match is only logged, and the removal of the first
    // device still closes it.
    handler.mDelegate = nullptr;
    plug();
    hid().removeInterface(device->id());
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(delegate.calls.size(), 1u) << "only the match made while the delegate was set";
    EXPECT_FALSE(device->isOpen());
}

TEST_F(LVHIDHandlerTest, ControlRequestGoesToTheUsbDeviceOfTheInterface)
{
    start();
    auto deviceRef = std::make_shared<MHIDDeviceRef>();
    deviceRef->setupHIDDeviceRef(plug());
    lv::platform::UsbControlRequest seen;
    // For this interface the fake keeps each control request, fills the buffer with 0xAB and
    // reports success.
    hid().setControlHandler(id, [&](lv::platform::HidInterfaceId, const lv::platform::UsbControlRequest& request,
                                    std::uint8_t* buffer, std::uint16_t length) {
        seen = request;
        std::fill_n(buffer, length, 0xAB);
        return HidStatus::Success;
    });
    const LVUSBDeviceInterface* usb = deviceRef->deviceInterface();
    ASSERT_NE(usb, nullptr);
    // deviceInterface returns the same pointer on later calls.
    EXPECT_EQ(deviceRef->deviceInterface(), usb) << "looked up once";
    std::array<std::uint8_t, 4> buffer{};
    // The request fields pass through unchanged to the USB device of the interface.
    EXPECT_EQ(usb->deviceRequest({0x80, 6, 0x03FF, 0x0409}, buffer.data(), 4), HidStatus::Success);
    EXPECT_EQ(seen.requestType, 0x80);
    EXPECT_EQ(seen.request, 6);
    EXPECT_EQ(seen.value, 0x03FF);
    EXPECT_EQ(seen.index, 0x0409);
    EXPECT_EQ(buffer[3], 0xAB);

    HidInterfaceInfo bluetooth = vendorInterface();
    bluetooth.transport = HidTransport::Bluetooth;
    auto bleRef = std::make_shared<MHIDDeviceRef>();
    bleRef->setupHIDDeviceRef(plug(bluetooth));
    // A Bluetooth interface has no USB device, and neither does a record without a handle.
    EXPECT_EQ(bleRef->deviceInterface(), nullptr);
    EXPECT_EQ(MHIDDeviceRef().deviceInterface(), nullptr);
}

} // namespace
