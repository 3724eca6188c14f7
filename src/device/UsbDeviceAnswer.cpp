/*
 * Reads a USB device answer. The command it names is parsed first and decides how many bytes the
 * report must hold. A report shorter than that is dropped with a rate-limited warning. Otherwise
 * the result byte and that command's own fields are copied out.
 */
#include "device/UsbDeviceAnswer.h"

#include "device/DeviceLog.h"
#include "device/MHIDInterfaceDefine.h"
#include "device/MHIDInterfaceHandler.h"
#include "platform/RateLimitedLog.h"

#include <QtDebug>

namespace lv {
namespace {

constexpr qsizetype kCommonLength = 16;
constexpr qsizetype kCpuPenAnswerLength = 18;

// Both tilt variants count, since read is not told the device's tilt; UsbTransport::readAnswer
// picks the variant later.
bool isStatus(MUSBCmdCode cmd)
{
    return cmd == MUSBReq_GetStatus_CmdCode(true) || cmd == MUSBReq_GetStatus_CmdCode(false);
}

bool isCpuPen(MUSBCmdCode cmd)
{
    return cmd == MUSBReq_GetCpuPen_CmdCode(true) || cmd == MUSBReq_GetCpuPen_CmdCode(false);
}

} // namespace

std::optional<UsbDeviceAnswer> UsbDeviceAnswer::read(QByteArrayView report)
{
    const std::optional<MUSBCmdCode> cmd = MHIDInterfaceHandler::getCommonCmdCodeByParsingData(report);
    if (!cmd)
        return std::nullopt;
    // Needed lengths: 19 for a status answer (bytes through 18), 18 for cpu/pen (through 17), and
    // 16 for any other command (through the result at 15).
    const qsizetype needed = isStatus(*cmd) ? kStatusAnswerLength
                           : isCpuPen(*cmd) ? kCpuPenAnswerLength
                                            : kCommonLength;
    if (report.size() < needed) {
        // Function-local static, so one limiter covers every call.
        static lv::platform::RateLimitedLog shortAnswers(lvDevice, "short device answers");
        if (shortAnswers.admit()) {
            qCWarning(lvDevice, "device answer %04x %04x %04x needs %lld bytes, got %lld; dropped", cmd->a, cmd->b,
                      cmd->c, qlonglong(needed), qlonglong(report.size()));
        }
        return std::nullopt;
    }
    auto byte = [&](qsizetype at) { return std::uint8_t(report[at]); };
    UsbDeviceAnswer answer;
    answer.cmd = *cmd;
    answer.result = byte(15);
    if (isStatus(*cmd)) {
        answer.deviceSystem = byte(16);
        answer.firmwareVersion = versionText(byte(17), byte(18));
        // A 64-byte report ends before bytes 83-84, so deviceVersion stays empty.
        if (report.size() >= kHardwareVersionEnd)
            answer.deviceVersion = versionText(byte(83), byte(84));
    } else if (isCpuPen(*cmd)) {
        answer.cpu = byte(16);
        answer.pen = byte(17);
    }
    return answer;
}

} // namespace lv
