#pragma once

#include "device/DeviceTransport.h"

namespace lv {

// A tablet on USB running its application firmware, or the vendor's boot loader in its place:
//   reports 2 and 9   pen and key reports, seen by the calibration hook first
//   report 0xFC       answers to the vendor's request packets
// While the device runs its boot loader (running system 0) every report goes to the firmware updater.
// A device that connects the old way acknowledges with report 2 holding the acknowledgement code in
// bytes 1-4 (little-endian), once.
class UsbTransport : public DeviceTransport {
public:
    platform::HidTransport bus() const override;
    ReportRoute routeOf(const ReportFacts& facts) const override;
    std::optional<DeviceAnswer> readAnswer(QByteArrayView report, bool tilt) const override;
    std::optional<DelayedIdentification> delayedIdentification() const override;
    // The connect packet, or for a device that connects the old way the 8 bytes of its connectCMD.
    Req connectRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const override;
    Req statusRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const override;
    Req requestAfterConnect() const override;
    bool startsInBootLoader() const override;
    FlashRoute flashRoute() const override;
};

} // namespace lv
