#pragma once

#include "device/MUSBReq.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace lv {

// What the connect sequence reads from a USB device answer (report 0xFC, whole, id byte first):
//   8-13   the command answered       15  result, 0 success
//   status answer:  16 running system, 17-18 firmware major and minor, 83-84 hardware major and minor
//   cpu/pen answer: 16 controller code, 17 pen type code
// A device whose reports are 64 bytes long sends its status answer without the hardware version.
struct UsbDeviceAnswer {
    // A status answer this long holds the running system and the firmware version ...
    static constexpr qsizetype kStatusAnswerLength = 19;
    // ... and this long the hardware version too.
    static constexpr qsizetype kHardwareVersionEnd = 85;

    MUSBCmdCode cmd;
    std::uint8_t result = 0;
    // Filled for a status answer (either tilt variant).
    std::int32_t deviceSystem = -1;
    QString firmwareVersion;
    // Empty when the answer ends before it.
    QString deviceVersion;
    // Filled for a cpu/pen answer (either tilt variant).
    std::int32_t cpu = 0;
    std::int32_t pen = 0;

    // None, with a log line, when the report is too short for the fields the command it names needs.
    static std::optional<UsbDeviceAnswer> read(QByteArrayView report);
};

} // namespace lv
