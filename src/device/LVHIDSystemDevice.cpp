/*
 * Stores the backend reference, interface id and arrival properties; each new device starts open.
 */
#include "device/LVHIDSystemDevice.h"

LVHIDSystemDevice::LVHIDSystemDevice(lv::platform::Hid& backend, lv::platform::HidInterfaceId id,
                                     lv::platform::HidInterfaceInfo info)
    : m_backend(backend), m_id(id), m_info(std::move(info))
{
}
