#pragma once

#include "device/LVHIDDeviceRef.h"
#include "platform/Hid.h"

#include <cstdint>

// The USB device that owns a HID interface, for standard device requests.
class LVUSBDeviceInterface {
public:
    explicit LVUSBDeviceInterface(LVHIDDeviceHandle device) : m_device(device) {}

    // Performs the request, reading up to `length` bytes into `buffer`; the backend's status.
    std::int32_t deviceRequest(const lv::platform::UsbControlRequest& request, std::uint8_t* buffer,
                               std::uint16_t length) const;

private:
    LVHIDDeviceHandle m_device;
};
