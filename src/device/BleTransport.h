#pragma once

#include "device/DeviceTransport.h"

namespace lv {

// A tablet on Bluetooth LE:
//   report 4   pen and key reports
//   report 5   answers to the Bluetooth LE request packets (sent as report 6)
// It is identified three seconds after it is matched, and again a second later, and asked for its
// battery and versions once it took the connect request. Its firmware cannot be updated over the air.
class BleTransport : public DeviceTransport {
public:
    platform::HidTransport bus() const override;
    ReportRoute routeOf(const ReportFacts& facts) const override;
    std::optional<DeviceAnswer> readAnswer(QByteArrayView report, bool tilt) const override;
    std::optional<DelayedIdentification> delayedIdentification() const override;
    Req connectRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const override;
    Req statusRequest(const MHIDDevice& device, const MHIDDeviceRef& deviceRef) const override;
    // The base-information request.
    Req requestAfterConnect() const override;
    bool startsInBootLoader() const override;
    FlashRoute flashRoute() const override;
};

} // namespace lv
