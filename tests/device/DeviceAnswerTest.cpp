/*
 * Checks how USB and BLE answer reports are read: the readers return a filled answer or nothing,
 * and the transport-level reader also sorts an answer into the kind the connect sequence acts on.
 * USB answers come from usbAnswer and are cut to the length under test, so each case also pins the
 * shortest report a reader still takes. BLE answers are written out with hexBytes and padded by
 * withZerosTo. Status and cpu/pen answers are tried in both command variants, since the tilt flag
 * decides which one a reader accepts.
 */
#include "DeviceTestSupport.h"

#include "device/BleDeviceAnswer.h"
#include "device/DeviceTransport.h"
#include "device/UsbDeviceAnswer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Lays out a USB answer: an 8-byte header, the 6-byte command at bytes 8-13, the result at byte
// 15, and zero-filled payload from byte 16 on. For example, usbAnswer("00 00 01 01 01 0B", 3, 16)
// ends exactly on the result byte, and length 15 drops that byte.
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
    // A status answer holds the device system at byte 16, firmware major and minor at bytes 17 and
    // 18, and the hardware version at bytes 83 and 84. So 1 and 5 read as "1.05", and 2 and 0 read
    // as "2.00".
    QByteArray report = usbAnswer("00 00 01 02 02 02", 0, 85);
    report[16] = 1;
    report[17] = 1;
    report[18] = 5;
    report[83] = 2;
    report[84] = 0;
    const auto answer = lv::UsbDeviceAnswer::read(report);
    ASSERT_TRUE(answer);
    // With fourth command byte 02, this is the variant built with tilt false.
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
    } cases[] = {{85, true, true},  {84, true, false},  {83, true, false},
                 {19, true, false}, {18, false, false}, {16, false, false}};
    // Pads to 85 bytes with 2 at byte 83. Only a cut that keeps both bytes 83 and 84 (85 bytes)
    // shows "2.00". System and firmware end at byte 18, so 19 bytes is the shortest status answer
    // read.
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
    // A cpu/pen answer holds cpu at byte 16 and pen at byte 17, so it needs 18 bytes and 17 fail.
    // Fields it does not carry keep their start values, as deviceSystem -1 shows.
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
    // Any other answer only needs bytes up to the result at byte 15: 16 bytes read, 15 do not, and
    // an empty report gives nothing.
    const auto reset = lv::UsbDeviceAnswer::read(usbAnswer("00 00 01 01 01 0B", 3, 16));
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->cmd, MUSBReq_RessetSystem_CmdCode());
    EXPECT_EQ(reset->result, 3);
    EXPECT_FALSE(lv::UsbDeviceAnswer::read(usbAnswer("00 00 01 01 01 0B", 3, 15)));
    EXPECT_FALSE(lv::UsbDeviceAnswer::read({}));
}

TEST(BleDeviceAnswer, ConnectAndBaseInformation)
{
    // A BLE answer holds the command at byte 1 and the result at byte 5, so six bytes is the least
    // a connect answer needs.
    const auto connect = lv::BleDeviceAnswer::read(hexBytes("05 01 00 00 00 00"));
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->command, MBLEReqCommand::Connect);
    EXPECT_EQ(connect->result, 0);
    EXPECT_FALSE(lv::BleDeviceAnswer::read(hexBytes("05 01 00 00 00")));

    // Base information puts power at byte 8, firmware at bytes 9-10, hardware at bytes 11-12, and
    // cpu and pen at bytes 33 and 34, so it needs 35 bytes.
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

// The answers the connect sequence acts on, read by the transport they came over: a status or cpu/pen
// answer counts in the device's own command variant only, and answers to other requests are none.
TEST(DeviceTransportAnswers, UsbAnswersOfTheConnectSequence)
{
    using Kind = lv::DeviceAnswer::Kind;
    // readAnswer takes the report and the device's tilt flag; the flag picks the command variant a
    // status or cpu/pen answer must carry.
    const lv::DeviceTransport& usb = lv::DeviceTransport::forKind(lv::Transport::Usb);

    QByteArray status = usbAnswer("00 00 01 01 02 02", 0, 85);
    status[16] = 1;
    status[17] = 1;
    status[18] = 5;
    status[83] = 2;
    const auto read = usb.readAnswer(status, true);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, Kind::Status);
    EXPECT_EQ(read->deviceSystem, 1);
    EXPECT_EQ(read->firmwareVersion, "1.05");
    EXPECT_EQ(read->deviceVersion, "2.00");
    EXPECT_FALSE(usb.readAnswer(status, false)) << "the other tilt variant's status";

    QByteArray cpuPen = usbAnswer("00 00 01 02 02 04", 0, 18);
    cpuPen[16] = 8;
    cpuPen[17] = 3;
    const auto chip = usb.readAnswer(cpuPen, false);
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->kind, Kind::CpuPen);
    EXPECT_EQ(chip->cpu, 8);
    EXPECT_EQ(chip->pen, 3);
    EXPECT_FALSE(usb.readAnswer(cpuPen, true));

    // Connect and reset answers carry no payload, so 16 bytes are enough, and their result passes
    // through as it stands (3 here).
    const auto connected = usb.readAnswer(usbAnswer("00 00 01 01 01 05", 0, 16), false);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->kind, Kind::Connected);
    const auto reset = usb.readAnswer(usbAnswer("00 00 01 01 01 0B", 3, 16), false);
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->kind, Kind::ResetSystem);
    EXPECT_EQ(reset->result, 3);
    EXPECT_FALSE(usb.readAnswer(usbAnswer("00 00 03 01 01 03", 0, 20), false)) << "a check-flash answer";
    EXPECT_FALSE(usb.readAnswer(usbAnswer("00 00 01 01 01 0B", 3, 15), false));
}

TEST(DeviceTransportAnswers, BleAnswersOfTheConnectSequence)
{
    using Kind = lv::DeviceAnswer::Kind;
    const lv::DeviceTransport& ble = lv::DeviceTransport::forKind(lv::Transport::Ble);

    // Over BLE the connect result comes from byte 5, which is 2 here.
    const auto connected = ble.readAnswer(hexBytes("05 01 00 00 00 02"), false);
    ASSERT_TRUE(connected);
    EXPECT_EQ(connected->kind, Kind::Connected);
    EXPECT_EQ(connected->result, 2);

    QByteArray info = withZerosTo(hexBytes("05 03 00 00 00 00 00 00 4B 01 05 02 00"), 35);
    info[33] = 6;
    info[34] = 2;
    const auto base = ble.readAnswer(info, true);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->kind, Kind::BaseInfo);
    EXPECT_EQ(base->power, 0x4B);
    EXPECT_EQ(base->firmwareVersion, "1.05");
    EXPECT_EQ(base->deviceVersion, "2.00");
    EXPECT_EQ(base->cpu, 6);
    EXPECT_EQ(base->pen, 2);
    EXPECT_FALSE(ble.readAnswer(hexBytes("05 09 00 00 00 00"), false)) << "a command the sequence never sends";
}

} // namespace
