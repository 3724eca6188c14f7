/*
 * Checks the BLE request packets, laid out as report id 0, the command, a zero byte, the payload
 * length in bytes 3-4 (high byte first), the payload, and a check byte. The check byte is the
 * exclusive or of the bytes from the command on. The connect and base-information requests go out
 * on report id 6 at exactly their packet length.
 */
#include "DeviceTestSupport.h"

#include "device/MBLEReq.h"
#include "device/MHIDInterfaceHandler.h"

#include <gtest/gtest.h>

namespace {

TEST(MBLEReq, ConnectRequestIsExactlyEightBytesOnReport6)
{
    for (const auto& req :
         {MHIDInterfaceHandler::getCommonConnectReqData_BLE2(), MHIDInterfaceHandler::getCommonConnectReqData_BLE()}) {
        ASSERT_TRUE(req);
        // Check byte: 01 ^ 00 ^ 00 ^ 02 ^ 01 ^ 03 = 01.
        EXPECT_EQ(req->req_data, hexBytes("00 01 00 00 02 01 03 01"));
        EXPECT_EQ(req->rid, 6);
        EXPECT_EQ(req->reportLength, 8);
        EXPECT_EQ(req->reportBytes(), req->req_data);
    }
}

TEST(MBLEReq, BaseInformationRequestIsExactlySixBytesOnReport6)
{
    const auto req = MHIDInterfaceHandler::getCommonBaseInfoReqData_BLE();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->req_data, hexBytes("00 03 00 00 00 03"));
    EXPECT_EQ(req->rid, 6);
    EXPECT_EQ(req->reportLength, 6);
}

TEST(MBLEReq, VerifyCodeIsTheExclusiveOr)
{
    EXPECT_EQ(MBLEReq_GetVerifyCode({}), 0);
    EXPECT_EQ(MBLEReq_GetVerifyCode(hexBytes("A7")), 0xA7);
    EXPECT_EQ(MBLEReq_GetVerifyCode(hexBytes("01 00 00 02 01 03")), 0x01);
    // FF ^ 0F = F0, then ^ F0 = 00, then ^ 33 = 33.
    EXPECT_EQ(MBLEReq_GetVerifyCode(hexBytes("FF 0F F0 33")), 0x33);
}

TEST(MBLEReq, CommonParamIsBytes1To4LittleEndian)
{
    EXPECT_EQ(MBLEReq_GetReportID(), 0);
    // Packs packet bytes 1-4 low byte first. Command 01, 00 and length 00 02 give 0x02000001.
    // GetCommonParam2 puts its middle argument in byte 2 instead of the zero.
    EXPECT_EQ(MBLE_Req_GetCommonParam(0x01, 2), 0x02000001u);
    EXPECT_EQ(MBLE_Req_GetCommonParam(0x03, 0x0102), 0x02010003u);
    EXPECT_EQ(MBLE_Req_GetCommonParam2(0x03, 0x7E, 0x0102), 0x02017E03u);
}

TEST(MBLEReq, PacketWithLongerPayload)
{
    QByteArray payload(0x0102, '\0');
    payload[0] = char(0x5A);
    const auto packet = MBLEReq_GetPacket(0x09, payload);
    ASSERT_TRUE(packet);
    ASSERT_EQ(packet->size(), 6 + 0x0102);
    EXPECT_EQ(packet->first(6), hexBytes("00 09 00 01 02 5A"));
    EXPECT_EQ(std::uint8_t(packet->back()), 0x09 ^ 0x01 ^ 0x02 ^ 0x5A);
    // A payload of 65536 bytes does not fit the length bytes, so no packet is made.
    EXPECT_FALSE(MBLEReq_GetPacket(0x09, QByteArray(65536, '\0')));
}

} // namespace
