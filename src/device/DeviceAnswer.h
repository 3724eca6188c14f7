#pragma once

#include <QString>

#include <cstdint>

namespace lv {

// What a device answered to the connect sequence, whichever transport it came over.
struct DeviceAnswer {
    enum class Kind {
        // The device took the connect request.
        Connected,
        // The running system and the firmware and hardware versions (USB).
        Status,
        // The controller and pen type codes (USB).
        CpuPen,
        // Battery level, versions, controller and pen type codes (Bluetooth LE).
        BaseInfo,
        // The result of the reset request (USB).
        ResetSystem,
    };

    Kind kind = Kind::Connected;
    // 0 success.
    std::int32_t result = 0;
    std::int32_t deviceSystem = -1;
    QString firmwareVersion;
    // Empty when the answer ends before it.
    QString deviceVersion;
    std::int32_t cpu = 0;
    std::int32_t pen = 0;
    std::int32_t power = -1;
};

} // namespace lv
