#pragma once

#include <cstdint>

namespace lv {

// How a tablet model is reached (`mTransport` of the device list and of a device record). The files
// store the number; a number not named here is kept as it is and reaches no transport.
enum class Transport : std::int64_t {
    Usb = 0,
    Ble = 1,
    // A boot loader that comes up as a device of its own, with its own raw reports.
    UsbBootLoader = 2,
};

} // namespace lv
