/*
 * Tests the USB request packet layer: a session counter shared by all builders, random session
 * bytes for payload packets, command words, the header and parameter layout, the verify code, and
 * the full packet of each request kind. A packet is FD, then 89 FF FF, two session bytes, a
 * big-endian length of the command words plus payload, three command words, the payload and a
 * two-byte verify code. Each case opens a ScopedSessionSource, which sets the counter start and
 * the random values, so every byte compared is known in advance.
 */
#include "DeviceTestSupport.h"

#include "device/MHIDInterfaceHandler.h"
#include "device/MUSBReq.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using H = MHIDInterfaceHandler;

// Random numbers whose session bytes are 0x15 (0x12345678 + 0x12345678 / 255 ends in 0x15) and
// 0x27 (0x9ABCDEF0 + ... ends in 0x27).
constexpr std::uint32_t kRandomHigh = 0x12345678;
constexpr std::uint32_t kRandomLow = 0x9ABCDEF0;

// The counter runs from 0 to 60000: after 60000 comes 0, then 1.
TEST(MUSBReqSession, CountsFromOneAndWrapsAfter60000)
{
    ScopedSessionSource source;
    EXPECT_EQ(MUSBReq_TakeSessionID(), 1);
    EXPECT_EQ(MUSBReq_TakeSessionID(), 2);
    MUSBReq_SetSessionID(59999);
    EXPECT_EQ(MUSBReq_TakeSessionID(), 59999);
    EXPECT_EQ(MUSBReq_TakeSessionID(), 60000);
    EXPECT_EQ(MUSBReq_TakeSessionID(), 0);
    EXPECT_EQ(MUSBReq_TakeSessionID(), 1);
}

TEST(MUSBReqSession, PacketsCarryTheCounterInBytes4And5)
{
    ScopedSessionSource source({}, 1);
    // Bytes 4 and 5 hold the counter big-endian, so 60000 shows as EA 60.
    EXPECT_EQ(H::getCommonCheckFlashReqData_USBWithReportLength(64)->req_data.mid(4, 2), hexBytes("00 01"));
    EXPECT_EQ(H::getCommonCheckFlashReqData_USBWithReportLength(64)->req_data.mid(4, 2), hexBytes("00 02"));
    MUSBReq_SetSessionID(60000);
    EXPECT_EQ(H::getCommonCheckFlashReqData_USBWithReportLength(64)->req_data.mid(4, 2), hexBytes("EA 60"));
    EXPECT_EQ(H::getCommonCheckFlashReqData_USBWithReportLength(64)->req_data.mid(4, 2), hexBytes("00 00"));
}

// 6 threads take 9000 numbers each, 54000 in all, which stays below the wrap at 60000.
TEST(MUSBReqSession, ThreadsNeverShareANumberWithinOneCycle)
{
    ScopedSessionSource source;
    constexpr int kThreads = 6;
    constexpr int kEach = 9000;
    std::vector<std::vector<std::uint16_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&taken, t] {
            taken[t].reserve(kEach);
            for (int i = 0; i < kEach; ++i)
                taken[t].push_back(MUSBReq_TakeSessionID());
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::vector<std::uint16_t> all;
    for (const auto& list : taken)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    ASSERT_EQ(all.size(), std::size_t(kThreads * kEach));
    // Sorted with no equal neighbours, size 54000, first 1 and last 54000: every number from 1 to
    // 54000 was taken exactly once.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a number was taken twice";
    EXPECT_EQ(all.front(), 1);
    EXPECT_EQ(all.back(), kThreads * kEach);
    EXPECT_EQ(MUSBReq_TakeSessionID(), kThreads * kEach + 1);
}

TEST(MUSBReqSession, RandomByteIsTheLowByteOfRPlusRDividedBy255)
{
    struct Case {
        std::uint32_t r;
        std::uint8_t byte;
    };
    // The byte is (r + r / 255) & 0xFF: 255 gives 255 + 1 = 256, so 0x00; 256 gives 257, so 0x01;
    // 0xFFFFFFFF plus 0x01010101 ends in 0x00.
    const Case cases[] = {
        {0, 0x00}, {254, 0xFE}, {255, 0x00}, {256, 0x01}, {kRandomHigh, 0x15}, {kRandomLow, 0x27}, {0xFFFFFFFF, 0x00},
    };
    for (const Case& c : cases) {
        // Each case supplies one random value, the one the byte is made from.
        ScopedSessionSource source({c.r});
        EXPECT_EQ(MUSBReq_RandomSessionByte(), c.byte) << c.r;
    }
}

TEST(MUSBReqCommand, WordsAndComparison)
{
    // The bool picks the middle word, 0x0101 for true and 0x0102 for false, and the last word
    // names the request.
    EXPECT_EQ(MUSBReq_GetStatus_CmdCode(true), (MUSBCmdCode{0x0000, 0x0101, 0x0202}));
    EXPECT_EQ(MUSBReq_GetStatus_CmdCode(false), (MUSBCmdCode{0x0000, 0x0102, 0x0202}));
    EXPECT_EQ(MUSBReq_GetCpuPen_CmdCode(true), (MUSBCmdCode{0x0000, 0x0101, 0x0204}));
    EXPECT_EQ(MUSBReq_GetCpuPen_CmdCode(false), (MUSBCmdCode{0x0000, 0x0102, 0x0204}));
    EXPECT_EQ(MUSBReq_SetConnectHW_CmdCode(), (MUSBCmdCode{0x0000, 0x0101, 0x0105}));
    EXPECT_EQ(MUSBReq_RessetSystem_CmdCode(), (MUSBCmdCode{0x0000, 0x0101, 0x010B}));
    EXPECT_EQ(MUSBReq_Get3111Status_CmdCode(), (MUSBCmdCode{0x0000, 0x0301, 0x0101}));
    // Equality needs all three words to match.
    EXPECT_TRUE(MUSBReq_CmdCodeIsEqualTo(MUSBReq_GetCmdCode(1, 2, 3), MUSBCmdCode{1, 2, 3}));
    EXPECT_FALSE(MUSBReq_CmdCodeIsEqualTo(MUSBCmdCode{1, 2, 3}, MUSBCmdCode{1, 2, 4}));
    EXPECT_FALSE(MUSBReq_CmdCodeIsEqualTo(MUSBCmdCode{0, 2, 3}, MUSBCmdCode{1, 2, 3}));
    EXPECT_EQ(MUSBReq_GetReportID(), 0xFD);
}

TEST(MUSBReqPacket, HeaderAndCommonParamTakeTheCounter)
{
    ScopedSessionSource source({}, 0x1234);
    std::array<std::uint8_t, 5> header{};
    MUSBReq_GetHeader(header);
    // The header takes one counter number, 0x1234, and writes it big-endian after 89 FF FF.
    EXPECT_EQ(header, (std::array<std::uint8_t, 5>{0x89, 0xFF, 0xFF, 0x12, 0x34}));
    std::array<std::uint8_t, 13> param{};
    MUSBReq_GetCommonParam(param, MUSBCmdCode{0x0A0B, 0x0C0D, 0x0E0F}, 0x0102);
    // The parameter block takes a number of its own, 0x1235, then writes the length 0102 and the
    // three words big-endian.
    EXPECT_EQ(param, (std::array<std::uint8_t, 13>{0x89, 0xFF, 0xFF, 0x12, 0x35, 0x01, 0x02, 0x0A, 0x0B, 0x0C, 0x0D,
                                                   0x0E, 0x0F}));
}

TEST(MUSBReqPacket, VerifyCodeStoredLittleEndianPutsTheHighByteFirst)
{
    // The verify code of "123456789" has low byte 0x90 and high byte 0x6E; packets put the high
    // byte first.
    const std::uint16_t verify = MUSBReq_GetVerifyCode("123456789");
    EXPECT_EQ(verify & 0xFF, 0x90);
    EXPECT_EQ(verify >> 8, 0x6E);
}

TEST(MUSBReqPacket, StatusRequestTiltNoAtReportLength64)
{
    ScopedSessionSource source;
    const auto req = H::getCommonStatusReqData_USBWithReportLength(64, false);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->rid, 0);
    EXPECT_EQ(req->reportLength, 64);
    EXPECT_EQ(req->req_data, hexBytes("FD 89 FF FF 00 01 00 06 00 00 01 02 02 02 12 3C"));
    // The 16-byte packet is zero-filled to the report length of 64.
    EXPECT_EQ(req->reportBytes(), withZerosTo(hexBytes("FD 89 FF FF 00 01 00 06 00 00 01 02 02 02 12 3C"), 64));
}

TEST(MUSBReqPacket, RequestsWithoutPayload)
{
    struct Case {
        const char* name;
        MHIDInterfaceHandler::Req (*build)();
        const char* bytes;
    };
    // With no payload each packet is 16 bytes, the header, length and words plus the verify code,
    // which fits a report length of 16 exactly.
    const Case cases[] = {
        {"status tilt", [] { return H::getCommonStatusReqData_USBWithReportLength(16, true); },
         "FD 89 FF FF 00 01 00 06 00 00 01 01 02 02 FD 58"},
        {"cpu/pen tilt", [] { return H::getCommonCpuPenReqData_USBWithReportLength(16, true); },
         "FD 89 FF FF 00 01 00 06 00 00 01 01 02 04 98 6E"},
        {"cpu/pen no tilt", [] { return H::getCommonCpuPenReqData_USBWithReportLength(16, false); },
         "FD 89 FF FF 00 01 00 06 00 00 01 02 02 04 77 0A"},
        {"reset", [] { return H::getResetSystemReqData_USB_TorlaWithReportLength(16); },
         "FD 89 FF FF 00 01 00 06 00 00 01 01 01 0B 4A F1"},
        {"check flash", [] { return H::getCommonCheckFlashReqData_USBWithReportLength(16); },
         "FD 89 FF FF 00 01 00 06 00 00 03 01 01 03 FF CF"},
        {"3111 status", [] { return H::getCommon3111StatusReqData_USBWithReportLength(16, true); },
         "FD 89 FF FF 00 01 00 06 00 00 03 01 01 01 DC DD"},
    };
    for (const Case& c : cases) {
        // A new source for each case gives every packet the session bytes 00 01.
        ScopedSessionSource source;
        const auto req = c.build();
        ASSERT_TRUE(req) << c.name;
        EXPECT_EQ(req->req_data, hexBytes(c.bytes)) << c.name;
        EXPECT_EQ(req->rid, 0) << c.name;
        EXPECT_EQ(req->reportLength, 16) << c.name;
    }
}

TEST(MUSBReqPacket, ConnectPacketCarriesPayload0103AndTheCounter)
{
    ScopedSessionSource source;
    // The 18-byte connect packet takes counter number 1, so the next number taken is 2.
    const auto req = H::getCommonConnectReqData_USBWithReportLength(1048);
    ASSERT_TRUE(req);
    EXPECT_EQ(req->req_data, hexBytes("FD 89 FF FF 00 01 00 08 00 00 01 01 01 05 01 03 67 44"));
    EXPECT_EQ(req->reportLength, 1048);
    EXPECT_EQ(MUSBReq_TakeSessionID(), 2);
}

TEST(MUSBReqPacket, PayloadPacketsTakeRandomSessionBytesNotTheCounter)
{
    // The two random values become session bytes 0x15 and 0x27, and unused() being 0 shows that
    // both were consumed.
    ScopedSessionSource source({kRandomHigh, kRandomLow});
    const auto req = H::getCommonFirmwareInfoReqData_USBWithReportLength(64, {});
    ASSERT_TRUE(req);
    EXPECT_EQ(req->req_data, hexBytes("FD 89 FF FF 15 27 00 06 00 00 03 01 01 05 87 36"));
    EXPECT_EQ(source.unused(), 0u);
    EXPECT_EQ(MUSBReq_TakeSessionID(), 1) << "a payload packet must leave the counter alone";
}

TEST(MUSBReqPacket, EnterBootCarriesOneZeroByte)
{
    ScopedSessionSource source({kRandomHigh, kRandomLow});
    const auto req = H::getCommonEnterBootReqData_USBWithReportLength(64);
    ASSERT_TRUE(req);
    // One payload byte of 00 makes the length field 00 07.
    EXPECT_EQ(req->req_data, hexBytes("FD 89 FF FF 15 27 00 07 00 00 03 01 01 02 00 68 FD"));
}

TEST(MUSBReqPacket, FirmwareDataOf1032BytesFillsA1048ByteReport)
{
    ScopedSessionSource source({kRandomHigh, kRandomLow});
    QByteArray payload(1032, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 7 + 3) & 0xFF);
    const auto req = H::getCommonFirmwareDataReqData_USBWithReportLength(1048, payload);
    ASSERT_TRUE(req);
    ASSERT_EQ(req->req_data.size(), 1048);
    // Length 04 0E is 1038: 6 command bytes plus 1032 payload; 14 + 1032 + 2 = 1048 fills the
    // report, so reportBytes adds no padding.
    EXPECT_EQ(req->req_data.first(14), hexBytes("FD 89 FF FF 15 27 04 0E 00 00 03 01 01 04"));
    EXPECT_EQ(req->req_data.mid(14, 1032), payload);
    EXPECT_EQ(req->req_data.last(2), hexBytes("56 93"));
    EXPECT_EQ(req->reportBytes(), req->req_data);
}

TEST(MUSBReqPacket, APacketLongerThanTheReportLengthIsRefusedNotCut)
{
    ScopedSessionSource source({kRandomHigh, kRandomLow});
    // Each packet is one byte longer than its report length allows, and zero or negative lengths
    // are refused outright.
    EXPECT_FALSE(H::getCommonFirmwareDataReqData_USBWithReportLength(1047, QByteArray(1032, 'x')));
    EXPECT_FALSE(H::getCommonConnectReqData_USBWithReportLength(17));
    EXPECT_FALSE(H::getCommonStatusReqData_USBWithReportLength(15, false));
    EXPECT_FALSE(H::getCommonStatusReqData_USBWithReportLength(0, false));
    EXPECT_FALSE(H::getCommonStatusReqData_USBWithReportLength(-1, false));
    EXPECT_EQ(MUSBReq_TakeSessionID(), 1) << "a refused packet must not use up a session number";
    // Both random values are still there, so no refused packet took any.
    EXPECT_EQ(source.unused(), 2u);
    // 18 is exactly the connect packet's size, so it fits.
    EXPECT_TRUE(H::getCommonConnectReqData_USBWithReportLength(18));
}

TEST(MUSBReqPacket, PayloadTooLongForTheLengthFieldIsRefused)
{
    ScopedSessionSource source;
    // The 16-bit length counts 6 command bytes plus payload: 65529 + 6 = 65535 fits, while 65530
    // would need 65536.
    EXPECT_TRUE(MUSBReq_Par_GetCommon(MUSBReq_FirmwareData_CmdCode(), QByteArray(65529, 'x')));
    EXPECT_FALSE(MUSBReq_Par_GetCommon(MUSBReq_FirmwareData_CmdCode(), QByteArray(65530, 'x')));
}

TEST(MUSBReqPacket, FixedEightByteConnectForms)
{
    // The old and Torla connect forms are fixed bytes with no header or session bytes; the Torla
    // form stays 8 bytes long even when 64 is asked for.
    const auto old = H::getCommonConnectReqData_USB_OldWithReportLength(8);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->req_data, hexBytes("02 B0 04 00 00 00 00 00"));
    EXPECT_EQ(old->rid, 0);
    EXPECT_EQ(old->reportLength, 8);
    const auto torla = H::getCommonConnectReqData_USB_TorlaWithReportLength(64);
    ASSERT_TRUE(torla);
    EXPECT_EQ(torla->reportBytes(), hexBytes("09 01 04 00 00 00 00 00"));
    EXPECT_EQ(torla->reportLength, 8);
}

TEST(MHIDInterfaceReq, ReportBytesCutOrZeroFillToTheReportLength)
{
    // reportBytes zero-fills or cuts to the report length, and a zero or negative length gives an
    // empty array.
    EXPECT_EQ(MHIDInterfaceReq::getReqWithData(hexBytes("01 02 03"), 0, 5)->reportBytes(), hexBytes("01 02 03 00 00"));
    EXPECT_EQ(MHIDInterfaceReq::getReqWithData(hexBytes("01 02 03"), 0, 2)->reportBytes(), hexBytes("01 02"));
    EXPECT_EQ(MHIDInterfaceReq::getReqWithData(hexBytes("01 02 03"), 0, 0)->reportBytes(), QByteArray());
    EXPECT_EQ(MHIDInterfaceReq::getReqWithData(hexBytes("01 02 03"), 0, -4)->reportBytes(), QByteArray());
}

} // namespace
