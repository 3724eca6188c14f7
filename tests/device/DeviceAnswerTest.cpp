#include "DeviceTestSupport.h"

#include "device/BleDeviceAnswer.h"
#include "device/UsbDeviceAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QByteArray usbAnswer(const char* command, std::uint8_t result, qsizetype length)
{
    // Built whole, then cut, so a length short of the result byte still gives the bytes before it.
    QByteArray report = withZerosTo(hexBytes("FC 89 FF FF 00 01 00 08"), std::max<qsizetype>(length, 16));
    report.replace(8, 6, hexBytes(command));
    report[15] = char(result);
    report.truncate(length);
    return report;
}

TEST(UsbDeviceAnswer, StatusAnswer)
{
    QByteArray report = usbAnswer("00 00 01 02 02 02", 0, 85);
    report[16] = 1;
    report[17] = 1;
    report[18] = 5;
    report[83] = 2;
    report[84] = 0;
    const auto answer = lv::UsbDeviceAnswer::read(report);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->cmd, MUSBReq_GetStatus_CmdCode(false));
    EXPECT_EQ(answer->result, 0);
    EXPECT_EQ(answer->deviceSystem, 1);
    EXPECT_EQ(answer->firmwareVersion, "1.05");
    EXPECT_EQ(answer->deviceVersion, "2.00");
}

TEST(UsbDeviceAnswer, StatusAnswerShortOfTheHardwareVersionLeavesItUnknown)
{
    // A device with 64-byte reports: id, packet head, command 00 00 01 02 02 02 (tilt NO), result 0,
    // system 1, firmware 1.05; the report ends long before bytes 83-84.
    const QByteArray report = withZerosTo(hexBytes("FC 89 FF FF 00 09 00 06 00 00 01 02 02 02 00 00 01 01 05"), 64);
    const auto answer = lv::UsbDeviceAnswer::read(report);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->cmd, MUSBReq_GetStatus_CmdCode(false));
    EXPECT_EQ(answer->deviceSystem, 1);
    EXPECT_EQ(answer->firmwareVersion, "1.05");
    EXPECT_TRUE(answer->deviceVersion.isEmpty());

    const struct {
        qsizetype length;
        bool read;
        bool hardware;
    } cases[] = {{85, true, true}, {84, true, false}, {83, true, false}, {19, true, false}, {18, false, false},
                 {16, false, false}};
    QByteArray whole = withZerosTo(report, 85);
    whole[83] = 2;
    for (const auto& c : cases) {
        const auto cut = lv::UsbDeviceAnswer::read(whole.first(c.length));
        ASSERT_EQ(cut.has_value(), c.read) << c.length << " bytes";
        if (cut) {
            EXPECT_EQ(cut->deviceVersion, c.hardware ? "2.00" : "") << c.length << " bytes";
        }
    }
}

TEST(UsbDeviceAnswer, CpuPenAnswer)
{
    QByteArray report = usbAnswer("00 00 01 01 02 04", 0, 18);
    report[16] = 8;
    report[17] = 3;
    const auto answer = lv::UsbDeviceAnswer::read(report);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->cmd, MUSBReq_GetCpuPen_CmdCode(true));
    EXPECT_EQ(answer->cpu, 8);
    EXPECT_EQ(answer->pen, 3);
    EXPECT_EQ(answer->deviceSystem, -1);
    EXPECT_FALSE(lv::UsbDeviceAnswer::read(report.first(17)));
}

TEST(UsbDeviceAnswer, OtherAnswersNeedOnlyCommandAndResult)
{
    const auto reset = lv::UsbDeviceAnswer::read(usbAnswer("00 00 01 01 01 0B", 3, 16));
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->cmd, MUSBReq_RessetSystem_CmdCode());
    EXPECT_EQ(reset->result, 3);
    EXPECT_FALSE(lv::UsbDeviceAnswer::read(usbAnswer("00 00 01 01 01 0B", 3, 15)));
    EXPECT_FALSE(lv::UsbDeviceAnswer::read({}));
}

TEST(BleDeviceAnswer, ConnectAndBaseInformation)
{
    const auto connect = lv::BleDeviceAnswer::read(hexBytes("05 01 00 00 00 00"));
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->command, MBLEReqCommand::Connect);
    EXPECT_EQ(connect->result, 0);
    EXPECT_FALSE(lv::BleDeviceAnswer::read(hexBytes("05 01 00 00 00")));

    QByteArray info = withZerosTo(hexBytes("05 03 00 00 00 00 00 00 4B 01 05 02 00"), 35);
    info[33] = 6;
    info[34] = 2;
    const auto base = lv::BleDeviceAnswer::read(info);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->command, MBLEReqCommand::BaseInfo);
    EXPECT_EQ(base->power, 0x4B);
    EXPECT_EQ(base->firmwareVersion, "1.05");
    EXPECT_EQ(base->deviceVersion, "2.00");
    EXPECT_EQ(base->cpu, 6);
    EXPECT_EQ(base->pen, 2);
    EXPECT_FALSE(lv::BleDeviceAnswer::read(info.first(34)));
}

} // namespace
