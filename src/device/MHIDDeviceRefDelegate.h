#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>

class MHIDDevice;
class MHIDDeviceRef;

// Receives the input reports of an interface, on the main queue.
class MHIDDeviceRefDelegate {
public:
    virtual ~MHIDDeviceRefDelegate() = default;
    // The whole report, id byte first; `aDevice` is none once the device record is gone.
    virtual void deviceRef(const std::shared_ptr<MHIDDeviceRef>& deviceRef, const std::shared_ptr<MHIDDevice>& aDevice,
                           const QByteArray& data, std::uint32_t reportID, std::uint32_t type) = 0;
};
