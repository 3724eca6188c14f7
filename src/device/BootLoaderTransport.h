#pragma once

#include "device/UsbTransport.h"

namespace lv {

// A Torla boot loader, which comes up on USB as a device of its own: its reports are routed as a USB
// tablet's (its device runs system 0, so all of them reach the firmware updater), it takes no request of
// the connect sequence, and it is flashed with raw 64-byte reports.
class BootLoaderTransport : public UsbTransport {
public:
    Req connectRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const override;
    Req statusRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const override;
    bool startsInBootLoader() const override;
    FlashRoute flashRoute() const override;
};

} // namespace lv
