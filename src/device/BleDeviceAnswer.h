#pragma once

#include "device/MBLEReq.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace lv {

// What the connect sequence reads from a Bluetooth LE device answer (report 5, whole, id byte first):
//   1 the command answered (1 connect, 3 base information)   5 result, 0 success
//   base information: 8 battery level, 9-10 firmware major and minor, 11-12 hardware major and
//   minor, 33 controller code, 34 pen type code
struct BleDeviceAnswer {
    // A command not named there is kept as it is.
    MBLEReqCommand command{};
    std::uint8_t result = 0;
    // Filled for a base-information answer.
    std::int32_t power = -1;
    QString firmwareVersion;
    QString deviceVersion;
    std::int32_t cpu = 0;
    std::int32_t pen = 0;

    // None, with a log line, when the report is too short for the fields of its command.
    static std::optional<BleDeviceAnswer> read(QByteArrayView report);
};

} // namespace lv
