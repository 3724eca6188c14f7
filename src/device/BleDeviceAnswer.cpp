/*
 * Parses a Bluetooth LE answer by fixed byte offsets in two stages. It first checks the length
 * every answer needs for its command and result. Only a base-information answer is then checked
 * for the longer length its fields need. A short report is dropped with a warning, thinned out by
 * one rate limiter per kind of shortness.
 */
#include "device/BleDeviceAnswer.h"

#include "device/DeviceLog.h"
#include "device/MHIDInterfaceDefine.h"
#include "platform/RateLimitedLog.h"

#include <QtDebug>

namespace lv {
namespace {

// The result at byte 5 is the last byte every answer needs, hence 6.
constexpr qsizetype kCommonLength = 6;
// The pen code at byte 34 is the last base-information byte read, hence 35.
constexpr qsizetype kBaseInfoLength = 35;

} // namespace

std::optional<BleDeviceAnswer> BleDeviceAnswer::read(QByteArrayView report)
{
    if (report.size() < kCommonLength) {
        static lv::platform::RateLimitedLog shortAnswers(lvDevice, "short Bluetooth LE answers");
        if (shortAnswers.admit()) {
            qCWarning(lvDevice, "Bluetooth LE answer of %lld bytes holds no command and result; dropped",
                      qlonglong(report.size()));
        }
        return std::nullopt;
    }
    // Bytes are read as unsigned, so 0xFF is 255, not -1.
    auto byte = [&](qsizetype at) { return std::uint8_t(report[at]); };
    BleDeviceAnswer answer;
    answer.command = MBLEReqCommand(byte(1));
    answer.result = byte(5);
    // Connect answers and unnamed commands need no bytes past the result.
    if (answer.command != MBLEReqCommand::BaseInfo)
        return answer;
    if (report.size() < kBaseInfoLength) {
        static lv::platform::RateLimitedLog shortBaseInfo(lvDevice, "short Bluetooth LE base information");
        if (shortBaseInfo.admit()) {
            qCWarning(lvDevice, "Bluetooth LE base information needs %lld bytes, got %lld; dropped",
                      qlonglong(kBaseInfoLength), qlonglong(report.size()));
        }
        return std::nullopt;
    }
    answer.power = byte(8);
    answer.firmwareVersion = versionText(byte(9), byte(10));
    answer.deviceVersion = versionText(byte(11), byte(12));
    answer.cpu = byte(33);
    answer.pen = byte(34);
    return answer;
}

} // namespace lv
