/*
 * Checks the handle and buffer, then passes a standard control request to the backend under the
 * interface's id.
 */
#include "device/LVUSBDeviceInterface.h"

#include "device/LVHIDSystemDevice.h"

std::int32_t LVUSBDeviceInterface::deviceRequest(const lv::platform::UsbControlRequest& request, std::uint8_t* buffer,
                                                 std::uint16_t length) const
{
    // A device closed on removal returns NoDevice without reaching the backend.
    if (!m_device || !m_device->isOpen())
        return lv::platform::HidStatus::NoDevice;
    // Only a zero-length request may come without a buffer.
    if (!buffer && length > 0)
        return lv::platform::HidStatus::Error;
    return m_device->backend().usbControlRequest(m_device->id(), request, buffer, length);
}
