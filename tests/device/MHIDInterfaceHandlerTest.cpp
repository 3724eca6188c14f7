/*
 * Tests the MHIDInterfaceHandler builders that take a device and an interface and choose the
 * request form from the transport and the device flags. DeviceFixture supplies a default device,
 * an interface whose report length is 64, and a ScopedSessionSource, so the session counter starts
 * from a known value in each case. The cases check which transports get a request, the exact
 * bytes, the report length used, refusal on a null device or interface or on an oversized payload,
 * and reading the command code back from an answer report.
 */
#include "DeviceTestSupport.h"

#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "device/MHIDInterfaceHandler.h"

#include <gtest/gtest.h>

namespace {

using H = MHIDInterfaceHandler;

struct DeviceFixture : ::testing::Test {
    DeviceFixture() { deviceRef->reportLength = 64; }
    std::shared_ptr<MHIDDevice> device = std::make_shared<MHIDDevice>();
    std::shared_ptr<MHIDDeviceRef> deviceRef = std::make_shared<MHIDDeviceRef>();
    // Puts the session counter at a known start, so the first counter packet carries 00 01 in
    // bytes 4 and 5.
    ScopedSessionSource source;
};

using MHIDInterfaceHandlerByDevice = DeviceFixture;

TEST_F(MHIDInterfaceHandlerByDevice, StatusRequestOnlyOverUSB)
{
    device->tilt = false;
    const auto usb = H::getStatusReqDataWithDevice(device.get(), deviceRef.get());
    ASSERT_TRUE(usb);
    // reportBytes pads the 16-byte packet with zeros up to the interface's 64.
    EXPECT_EQ(usb->reportBytes(), withZerosTo(hexBytes("FD 89 FF FF 00 01 00 06 00 00 01 02 02 02 12 3C"), 64));
    // The status request is only built for the default transport; every other value listed,
    // including the out-of-range -1, gives none.
    for (std::int64_t transport : {1, 2, 3, -1}) {
        device->mTransport = lv::Transport(transport);
        EXPECT_FALSE(H::getStatusReqDataWithDevice(device.get(), deviceRef.get())) << transport;
    }
}

TEST_F(MHIDInterfaceHandlerByDevice, CpuPenRequestIsTheUSBFormForEveryTransport)
{
    device->tilt = true;
    for (std::int64_t transport : {0, 1, 2}) {
        // Resets the counter on each pass so that every transport's packet has the same session
        // bytes.
        MUSBReq_SetSessionID(1);
        device->mTransport = lv::Transport(transport);
        const auto req = H::getCpuPenReqDataWithDevice(device.get(), deviceRef.get());
        ASSERT_TRUE(req) << transport;
        EXPECT_EQ(req->rid, 0);
        EXPECT_EQ(req->reportLength, 64);
        // These are the same bytes as the USB cpu/pen tilt packet, so the transport does not
        // change this request.
        EXPECT_EQ(req->req_data, hexBytes("FD 89 FF FF 00 01 00 06 00 00 01 01 02 04 98 6E")) << transport;
    }
}

TEST_F(MHIDInterfaceHandlerByDevice, ConnectRequestByTransport)
{
    device->mTransport = lv::Transport::Usb;
    const auto usb = H::getConnectReqDataWithDevice(device.get(), deviceRef.get());
    ASSERT_TRUE(usb);
    EXPECT_EQ(usb->req_data, hexBytes("FD 89 FF FF 00 01 00 08 00 00 01 01 01 05 01 03 67 44"));
    EXPECT_EQ(usb->reportLength, 64);

    // Over BLE the common builder gives an 8-byte report with id 6 and none of the FD header.
    device->mTransport = lv::Transport::Ble;
    const auto ble = H::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get());
    ASSERT_TRUE(ble);
    EXPECT_EQ(ble->req_data, hexBytes("00 01 00 00 02 01 03 01"));
    EXPECT_EQ(ble->rid, 6);
    EXPECT_EQ(ble->reportLength, 8);

    // The bootloader transport and the unknown value 5 both give no connect request.
    device->mTransport = lv::Transport::UsbBootLoader;
    EXPECT_FALSE(H::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get()));
    device->mTransport = lv::Transport(5);
    EXPECT_FALSE(H::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get()));
}

TEST_F(MHIDInterfaceHandlerByDevice, OldStyleConnectSendsEightBytesOfConnectCMD)
{
    device->isOldConnect = true;
    // 0x0004B002 is written little-endian as 02 B0 04 00; req_data is zero-filled to 64, but the
    // report length is 8, so only eight bytes are sent.
    device->connectCMD = 0x0004B002;
    const auto req = H::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get());
    ASSERT_TRUE(req);
    EXPECT_EQ(req->req_data, withZerosTo(hexBytes("02 B0 04 00"), 64));
    EXPECT_EQ(req->rid, 0);
    EXPECT_EQ(req->reportLength, 8);
    EXPECT_EQ(req->reportBytes(), hexBytes("02 B0 04 00 00 00 00 00"));

    // Only the low 32 bits count, and a short interface still gets the 8 bytes.
    device->connectCMD = 0x1'FFEEDDCCLL;
    deviceRef->reportLength = 4;
    const auto wide = H::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get());
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->req_data, hexBytes("CC DD EE FF 00 00 00 00"));

    // With no connectCMD the old form has nothing to send, so no request is built.
    device->connectCMD.reset();
    EXPECT_FALSE(H::getCommonConnectReqDataWithDevice(device.get(), deviceRef.get()));
}

TEST_F(MHIDInterfaceHandlerByDevice, MissingDeviceOrInterfaceGivesNone)
{
    using Builder = MHIDInterfaceHandler::Req (*)(const MHIDDevice*, const MHIDDeviceRef*);
    // Each builder must refuse a null device or a null interface and succeed with the fixture's
    // defaults.
    const Builder builders[] = {
        H::getStatusReqDataWithDevice,     H::get3111StatusReqDataWithDevice,    H::getCpuPenReqDataWithDevice,
        H::getConnectReqDataWithDevice,    H::getCommonConnectReqDataWithDevice, H::getEnterBootReqDataWithDevice,
        H::getCheckFlashReqDataWithDevice, H::getResetSystemReqDataWithDevice,
    };
    for (Builder build : builders) {
        EXPECT_FALSE(build(nullptr, deviceRef.get()));
        EXPECT_FALSE(build(device.get(), nullptr));
        EXPECT_TRUE(build(device.get(), deviceRef.get()));
    }
    EXPECT_FALSE(H::getFirmwareInfoReqDataWithDevice(nullptr, deviceRef.get(), "x"));
    EXPECT_FALSE(H::getFirmwareDataReqDataWithDevice(device.get(), nullptr, "x"));
}

TEST_F(MHIDInterfaceHandlerByDevice, FlashRequestsUseTheInterfaceReportLength)
{
    deviceRef->reportLength = 1048;
    MUSBReq_SetRandomSource([] { return std::uint32_t(0); });
    const auto info =
        H::getFirmwareInfoReqDataWithDevice(device.get(), deviceRef.get(), hexBytes("01 02 03 04 05 06 07 08"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->reportLength, 1048);
    EXPECT_EQ(info->req_data.first(14), hexBytes("FD 89 FF FF 00 00 00 0E 00 00 03 01 01 05"));
    EXPECT_EQ(info->req_data.mid(14, 8), hexBytes("01 02 03 04 05 06 07 08"));
    // 1048 less the 14 header bytes and 2 verify bytes leaves room for 1032 payload bytes; 1033 is
    // refused.
    EXPECT_TRUE(H::getFirmwareDataReqDataWithDevice(device.get(), deviceRef.get(), QByteArray(1032, 'x')));
    EXPECT_FALSE(H::getFirmwareDataReqDataWithDevice(device.get(), deviceRef.get(), QByteArray(1033, 'x')));
    const auto reset = H::getResetSystemReqDataWithDevice(device.get(), deviceRef.get());
    ASSERT_TRUE(reset);
    // Bytes 8 to 13 hold the reset command words 0000 0101 010B.
    EXPECT_EQ(reset->req_data.mid(8, 6), hexBytes("00 00 01 01 01 0B"));
    EXPECT_EQ(reset->reportLength, 1048);
}

TEST(MHIDInterfaceHandlerAnswer, CommandOfAnAnswerReport)
{
    // The three command words sit at bytes 8 to 13 and read back as the cpu/pen no-tilt code; the
    // answer needs at least 14 bytes, so 13 or none give no code.
    QByteArray answer = withZerosTo(hexBytes("FC 00 00 00 00 00 00 00 00 00 01 02 02 04"), 64);
    EXPECT_EQ(H::getCommonCmdCodeByParsingData(answer), MUSBReq_GetCpuPen_CmdCode(false));
    EXPECT_EQ(H::getCommonCmdCodeByParsingData(answer.first(14)), MUSBReq_GetCpuPen_CmdCode(false));
    EXPECT_FALSE(H::getCommonCmdCodeByParsingData(answer.first(13)));
    EXPECT_FALSE(H::getCommonCmdCodeByParsingData({}));
}

} // namespace
