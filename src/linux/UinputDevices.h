#pragma once

#include "common/core/Result.h"
#include "linux/UinputFrameEncoder.h"

#include <QRectF>

#include <array>
#include <memory>

struct libevdev_uinput;

namespace lv::platform {

// The virtual pen, mouse and keyboard on /dev/uinput, each created with exactly the codes the frame
// encoder writes to it. They disappear from the desktop when this object goes.
class UinputDevices {
public:
    // None, with what failed, when /dev/uinput cannot be written or refuses a device.
    static Result<std::unique_ptr<UinputDevices>> create(const QRectF& rootGeometry);
    ~UinputDevices();
    UinputDevices(const UinputDevices&) = delete;
    UinputDevices& operator=(const UinputDevices&) = delete;

    // The descriptor input_event frames for the device are written to.
    int fd(UinputDevice device) const;
    // Makes the pen anew with its range over a new root extent; the old pen stays when that fails.
    Result<void> recreatePen(const QRectF& rootGeometry);

private:
    struct Destroy {
        void operator()(libevdev_uinput* device) const;
    };
    using DevicePtr = std::unique_ptr<libevdev_uinput, Destroy>;

    UinputDevices() = default;
    static Result<DevicePtr> createDevice(UinputDevice device, const QRectF& rootGeometry);

    std::array<DevicePtr, 3> m_devices;
};

} // namespace lv::platform
