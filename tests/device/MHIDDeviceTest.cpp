/*
 * Checks MHIDDevice and MHIDDeviceRef: their start values, the cpu and product-type lookups,
 * filling from and writing to device-list dictionaries, deep copies and the report buffer. It also
 * follows an input report from the registered callback to the delegate on a later main-queue turn.
 * RecordingHandler stands in for the library, so a case can hold the buffer, callback and context
 * the record registers and call the callback as the system would. Run-time fields such as
 * hadConnect, m_report and mDelegate are checked to stay out of dictionaries in both directions.
 */
#include "DeviceTestSupport.h"

#include "device/LVHIDHandler.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDDeviceRefDelegate.h"
#include "platform/fake/FakePlatform.h"
#include "support/Models.h"
#include "support/ProductDeviceRef.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <limits>

using lv::test::kModelKT203;

namespace {

using lv::test::ProductDeviceRef;

// A device-list entry with a pen interface and a vendor interface. The vendor interface also
// carries run-time keys and the device an unknown key, and filling must skip all of them.
lv::Dictionary templateDictionary()
{
    lv::Dictionary pen{{"mPUP", 13},           {"needCheckDeviceUsage", true},
                       {"deviceUsage", 2},     {"deviceUsagePage", 13},
                       {"reportLength", 64},   {"pupIsPen", true},
                       {"needNoConnect", true}};
    lv::Dictionary vendor{{"mPUP", 65290},         {"reportLength", 1048}, {"pupIsInterface", true},
                          {"pupIsIAP", true},      {"hadConnect", true},   {"m_report", QByteArray("xyz")},
                          {"mDelegate", "someone"}};
    return lv::Dictionary{
        {"vendorID", 65520},
        {"productID", 515},
        {"vpID", "65520-515"},
        {"modelName", kModelKT203},
        {"displayName", kModelKT203},
        {"tilt", true},
        {"mTransport", 0},
        {"mTransport_Tip", "(USB)"},
        {"isOldConnect", true},
        {"onlyConnect", false},
        {"connectCMD", 307202},
        {"connectRecCMD", 307202},
        {"screenName", "Screen"},
        {"deviceRefs", lv::Array{pen, vendor}},
        {"notAField", "ignored"},
    };
}

TEST(MHIDDevice, StartsUnanswered)
{
    const MHIDDevice device;
    // A value of -1 marks power and device system as not yet answered.
    EXPECT_EQ(device.power, -1);
    EXPECT_EQ(device.deviceSystem, -1);
    EXPECT_EQ(device.cpu, 0);
    EXPECT_EQ(device.pen, 0);
    EXPECT_TRUE(device.firmwareVersion.isEmpty());
    EXPECT_FALSE(device.connectCMD);
    EXPECT_TRUE(device.deviceRefs.empty());
}

TEST(MHIDDevice, CpuNamesByCode)
{
    // Codes 6, 7 and 8 name CP7, CP8 and CP6, so the names are not in code order; any code outside
    // 1-9 gives no name.
    const std::pair<int, const char*> names[] = {
        {1, "CP1"}, {2, "CP2"}, {3, "CP3"}, {4, "CP4"}, {5, "CP5"}, {6, "CP7"}, {7, "CP8"}, {8, "CP6"}, {9, "CP9"},
    };
    MHIDDevice device;
    for (const auto& [code, name] : names) {
        device.cpu = code;
        EXPECT_EQ(device.getCpuName(), QString(name)) << code;
    }
    for (int code : {0, 10, -1}) {
        device.cpu = code;
        EXPECT_FALSE(device.getCpuName()) << code;
    }
}

TEST(MHIDDevice, ProductTypeFromTheProductText)
{
    // Reads the text after the last "(": an F before the number is passed over, and spaces and a
    // sign are allowed. Reading stops at the first other character, and values out of range clamp
    // to 32 bits. No digits give 0, and no "(" at all gives -1.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"Tablet KT201 (F3)", 3},
        {"Tablet KT201 (F12)", 12},
        {"Tablet KT201", -1},
        {"", -1},
        {"Tablet (FA)", 0},
        {"Tablet (F)", 0},
        {"Tablet (F 7)", 7},
        {"Tablet (F-4)", -4},
        {"Tablet (F3) rev (2)", 2},            // the text after the last "("
        {"Tablet (F99999999999)", 2147483647}, // too large: the largest 32-bit number
        {"Tablet (F-99999999999)", -2147483647 - 1},
        {"Tablet (F12x4)", 12},
    };
    for (const auto& [product, type] : cases)
        EXPECT_EQ(MHIDDevice::productTypeFromProduct(product), type) << product;
}

TEST(MHIDDevice, ProductTypeReadsTheFirstInterface)
{
    MHIDDevice device;
    // Only the first interface counts, so (F5) wins over (F9). A first interface without product
    // text gives -1 even though the second has one.
    EXPECT_EQ(device.getDeviceProductType_F(), -1);
    device.deviceRefs.push_back(std::make_shared<ProductDeviceRef>("Pen (F5)"));
    device.deviceRefs.push_back(std::make_shared<ProductDeviceRef>("Pen (F9)"));
    EXPECT_EQ(device.getDeviceProductType_F(), 5);
    device.deviceRefs.front() = std::make_shared<MHIDDeviceRef>();
    EXPECT_EQ(device.getDeviceProductType_F(), -1) << "an interface without a product text";
}

TEST(MHIDDevice, FilledFromTheDeviceListKeys)
{
    // Keys are matched to fields by name, and each interface is built from its nested dictionary.
    const auto device = lv::objectWithDictionary<MHIDDevice>(templateDictionary());
    EXPECT_EQ(device->vendorID, 65520);
    EXPECT_EQ(device->productID, 515);
    EXPECT_EQ(device->vpID, "65520-515");
    EXPECT_EQ(device->modelName, kModelKT203);
    EXPECT_TRUE(device->tilt);
    EXPECT_EQ(device->mTransport_Tip, "(USB)");
    EXPECT_TRUE(device->isOldConnect);
    // The 307202 in the dictionary is 0x0004B002.
    EXPECT_EQ(device->connectCMD, 0x0004B002);
    EXPECT_EQ(device->connectRecCMD, 0x0004B002);
    EXPECT_EQ(device->screenName, "Screen");
    ASSERT_EQ(device->deviceRefs.size(), 2u);
    const MHIDDeviceRef& pen = *device->deviceRefs[0];
    EXPECT_EQ(pen.mPUP, 13);
    EXPECT_TRUE(pen.needCheckDeviceUsage);
    EXPECT_EQ(pen.deviceUsage, 2);
    EXPECT_EQ(pen.deviceUsagePage, 13);
    EXPECT_EQ(pen.reportLength, 64);
    EXPECT_TRUE(pen.pupIsPen);
    EXPECT_TRUE(pen.needNoConnect);
    const MHIDDeviceRef& vendor = *device->deviceRefs[1];
    EXPECT_EQ(vendor.mPUP, 65290);
    EXPECT_EQ(vendor.reportLength, 1048);
    EXPECT_TRUE(vendor.pupIsInterface);
    EXPECT_TRUE(vendor.pupIsIAP);
    EXPECT_FALSE(vendor.needNoConnect);
    EXPECT_FALSE(vendor.hadConnect) << "the connect flag is never read from a dictionary";
    // The string under mDelegate does not set the weak delegate.
    EXPECT_TRUE(vendor.mDelegate.expired());
}

TEST(MHIDDevice, InterfaceDictionaryLeavesOutTheConnectionState)
{
    MHIDDeviceRef deviceRef;
    deviceRef.setReportLength(64);
    deviceRef.hadConnect = true;
    // toDictionary writes reportLength but none of the connection state.
    const lv::Dictionary dictionary = deviceRef.toDictionary();
    EXPECT_EQ(dictionary.count("hadConnect"), 0u);
    EXPECT_EQ(dictionary.count("m_report"), 0u);
    EXPECT_EQ(dictionary.count("mDelegate"), 0u);
    EXPECT_EQ(dictionary.at("reportLength"), lv::Value(64));
}

TEST(MHIDDevice, ConnectedCopyDiffersOnlyInInterfacesAndRunTimeFields)
{
    const auto templateDevice = lv::objectWithDictionary<MHIDDevice>(templateDictionary());
    // deepCopy gives the copy its own interface objects, so clearing them leaves the template's
    // two in place.
    const auto copy = lv::deepCopy(templateDevice);
    ASSERT_EQ(copy->deviceRefs.size(), 2u);
    EXPECT_NE(copy->deviceRefs[0], templateDevice->deviceRefs[0]) << "the copy's interfaces are its own";
    copy->deviceRefs.clear();
    copy->deviceSystem = 1;
    copy->cpu = 3;
    copy->power = 80;
    copy->firmwareVersion = "1.05";

    lv::Dictionary original = templateDevice->toDictionary();
    lv::Dictionary copied = copy->toDictionary();
    // With the run-time fields taken out, every other key of the copy still equals the template's.
    for (const char* runTime : {"deviceRefs", "deviceSystem", "cpu", "power", "firmwareVersion"}) {
        original.erase(runTime);
        copied.erase(runTime);
    }
    EXPECT_EQ(lv::Value(copied), lv::Value(original));
    EXPECT_EQ(templateDevice->deviceRefs.size(), 2u);
    EXPECT_EQ(templateDevice->deviceSystem, -1);
    EXPECT_EQ(lv::deepCopy(templateDevice)->getCpuName(), std::nullopt);
    // A fresh copy has no cpu name yet, and it keeps the nine-entry cpuType.
    EXPECT_EQ(lv::deepCopy(templateDevice)->cpuType.size(), 9u);
}

TEST(MHIDDeviceRef, ReportBufferFollowsTheReportLength)
{
    MHIDDeviceRef deviceRef;
    // No buffer exists until a report length is set; after that it is sized to the length.
    EXPECT_TRUE(deviceRef.getReport().empty());
    deviceRef.setReportLength(64);
    EXPECT_EQ(deviceRef.getReport().size(), 64u);
    deviceRef.getReport()[0] = 0x7F;
    EXPECT_EQ(deviceRef.getReport()[0], 0x7F) << "the same buffer while the length holds";
    // A new length makes a new zeroed buffer, so byte 0 is 0 again, and cleanupWhenRemoval keeps
    // the size.
    deviceRef.setReportLength(1048);
    EXPECT_EQ(deviceRef.getReport().size(), 1048u);
    EXPECT_EQ(deviceRef.getReport()[0], 0);
    deviceRef.cleanupWhenRemoval();
    EXPECT_EQ(deviceRef.getReport().size(), 1048u);
    // A negative length leaves no buffer, and a huge one is capped at kMaxReportBufferLength.
    deviceRef.setReportLength(-5);
    EXPECT_TRUE(deviceRef.getReport().empty());
    deviceRef.setReportLength(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(deviceRef.getReport().size(), std::size_t(MHIDDeviceRef::kMaxReportBufferLength));

    // reportLength from a dictionary sizes the buffer just as setReportLength does.
    const auto fromList = lv::objectWithDictionary<MHIDDeviceRef>(lv::Dictionary{{"reportLength", 85}});
    EXPECT_EQ(fromList->getReport().size(), 85u);
}

class RecordingRefDelegate : public MHIDDeviceRefDelegate {
public:
    struct Call {
        std::shared_ptr<MHIDDeviceRef> deviceRef;
        std::shared_ptr<MHIDDevice> device;
        QByteArray data;
        std::uint32_t reportID;
        std::uint32_t type;
    };
    void deviceRef(const std::shared_ptr<MHIDDeviceRef>& deviceRef, const std::shared_ptr<MHIDDevice>& aDevice,
                   const QByteArray& data, std::uint32_t reportID, std::uint32_t type) override
    {
        calls.push_back(Call{deviceRef, aDevice, data, reportID, type});
    }
    std::vector<Call> calls;
};

// Keeps what the record registers instead of passing it on, so a case can call the callback itself
// with no system.
class RecordingHandler : public LVHIDHandler {
public:
    void registerInputReportCallbackWithHidDeviceRef(LVHIDDeviceHandle device, std::uint8_t* report,
                                                     std::int64_t reportLength, LVHIDInputReportCallback callback,
                                                     void* context) override
    {
        this->device = device;
        this->report = report;
        this->reportLength = reportLength;
        this->callback = callback;
        this->context = context;
    }
    LVHIDDeviceHandle device = nullptr;
    std::uint8_t* report = nullptr;
    std::int64_t reportLength = 0;
    LVHIDInputReportCallback callback = nullptr;
    void* context = nullptr;
};

struct MHIDDeviceRefReports : ::testing::Test {
    MHIDDeviceRefReports()
    {
        // The length must be set first, because it sizes the buffer whose address registering
        // passes on. The handle is a made-up address that the cases only compare.
        deviceRef->setReportLength(10);
        deviceRef->mDelegate = delegate;
        deviceRef->setupHIDDeviceRef(reinterpret_cast<LVHIDDeviceHandle>(std::uintptr_t(0x1000)));
        deviceRef->registerInputReportCallbackWithHandler(&handler, device);
    }
    // Delivers the report as the system would, into the registered buffer.
    void deliver(std::int32_t status, const QByteArray& report)
    {
        std::copy(report.begin(), report.end(), handler.report);
        // The report id passed is the first byte, so a report must hold at least one byte and no
        // more than the 10-byte buffer.
        handler.callback(handler.context, status, nullptr, 0, std::uint8_t(report[0]), handler.report, report.size());
    }
    lv::platform::FakePlatform platform;
    // mDelegate holds its delegate weakly, so the fixture is the delegate's owner.
    std::shared_ptr<RecordingRefDelegate> delegate = std::make_shared<RecordingRefDelegate>();
    RecordingHandler handler;
    std::shared_ptr<MHIDDevice> device = std::make_shared<MHIDDevice>();
    std::shared_ptr<MHIDDeviceRef> deviceRef = std::make_shared<MHIDDeviceRef>();
};

TEST_F(MHIDDeviceRefReports, RegistersItsBufferAndItselfWithTheLibrary)
{
    // The callback gets the record itself as context, and the record keeps the handler and a weak
    // link to the device.
    EXPECT_EQ(handler.device, deviceRef->getHIDDeviceRef());
    EXPECT_EQ(handler.report, deviceRef->getReport().data());
    EXPECT_EQ(handler.reportLength, 10);
    EXPECT_EQ(handler.callback, &Handler_InputReportCallback);
    EXPECT_EQ(handler.context, deviceRef.get());
    EXPECT_EQ(deviceRef->aHandler, &handler);
    EXPECT_EQ(deviceRef->aDevice.lock(), device);
}

TEST_F(MHIDDeviceRefReports, ReportReachesTheDelegateInALaterTurnOfTheMainQueue)
{
    deliver(0, hexBytes("02 10 34 02"));
    // The hand-over is queued, so nothing reaches the delegate inside the callback. Two queued
    // reports then come out in order with their ids.
    EXPECT_TRUE(delegate->calls.empty()) << "not during the system's callback";
    deliver(0, hexBytes("FC 00"));
    platform.scheduler().runUntilIdle();
    ASSERT_EQ(delegate->calls.size(), 2u);
    EXPECT_EQ(delegate->calls[0].deviceRef, deviceRef);
    EXPECT_EQ(delegate->calls[0].device, device);
    EXPECT_EQ(delegate->calls[0].data, hexBytes("02 10 34 02"));
    EXPECT_EQ(delegate->calls[0].reportID, 2u);
    EXPECT_EQ(delegate->calls[1].data, hexBytes("FC 00"));
    EXPECT_EQ(delegate->calls[1].reportID, 0xFCu);
}

TEST_F(MHIDDeviceRefReports, ReportWithNonZeroStatusNeverReachesTheDelegate)
{
    // Any non-zero status drops the report.
    deliver(std::int32_t(0xE00002EB), hexBytes("02 10 34 02"));
    platform.scheduler().runUntilIdle();
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(MHIDDeviceRefReports, NoDelegateNoHandOver)
{
    deviceRef->mDelegate.reset();
    deliver(0, hexBytes("02 10"));
    // Without a delegate, nothing is even queued.
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
}

// The device messages log is switched on while the program runs (its filter rules change then), long
// after the interfaces have asked it the first time.
TEST_F(MHIDDeviceRefReports, ReportBytesGoToTheMessageLogOnceItsDebugLinesAreOn)
{
    deliver(0, hexBytes("02 10"));
    // Recording starts after the first report, so only the second shows. Each byte is written as
    // 0x and two hex digits, each followed by a space.
    const lv::test::RecordedMessages debugLines(QtDebugMsg);
    deliver(0, hexBytes("02 10 34 02"));
    EXPECT_EQ(debugLines.linesIn("lorvan.device.messages"), QStringList{"接收数据: 0x02 0x10 0x34 0x02 "});
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(delegate->calls.size(), 2u) << "logged or not, every report goes on";
}

// The delegate is the device manager; its report turns may still be queued when it goes.
TEST_F(MHIDDeviceRefReports, ReportWaitingWhenItsDelegateGoesIsDropped)
{
    deliver(0, hexBytes("02 10 34 02"));
    delegate.reset();
    platform.scheduler().runUntilIdle();
    // The queued turn runs after the fixture dropped the only owner of the delegate, and the queue
    // ends empty.
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
}

} // namespace
