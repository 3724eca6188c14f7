#pragma once

#include "platform/Hid.h"

#include <QString>

namespace lv::platform {

// One control request on a USB device through its usbdevfs node; the status as a HidStatus value.
std::int32_t usbControlTransfer(const QString& usbDeviceNode, const UsbControlRequest& request, std::uint8_t* buffer,
                                std::uint16_t length);

} // namespace lv::platform
