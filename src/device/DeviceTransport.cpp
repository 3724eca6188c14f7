#include "device/DeviceTransport.h"

#include "device/BleTransport.h"
#include "device/BootLoaderTransport.h"
#include "device/UsbTransport.h"

namespace lv {
namespace {

// A transport number the device list does not define: the device is listed, but nothing is said to it
// or taken from it.
class UnknownTransport : public DeviceTransport {
public:
    platform::HidTransport bus() const override { return platform::HidTransport::Unknown; }
    ReportRoute routeOf(const ReportFacts&) const override { return ReportRoute::Dropped; }
    std::optional<DeviceAnswer> readAnswer(QByteArrayView, bool) const override { return std::nullopt; }
    std::optional<DelayedIdentification> delayedIdentification() const override { return std::nullopt; }
    Req connectRequest(const MHIDDevice&, const MHIDDeviceRef&) const override { return nullptr; }
    Req statusRequest(const MHIDDevice&, const MHIDDeviceRef&) const override { return nullptr; }
    Req requestAfterConnect() const override { return nullptr; }
    bool startsInBootLoader() const override { return false; }
    FlashRoute flashRoute() const override { return FlashRoute::None; }
};

// Made before the program runs, as they hold nothing: every report picks its device's one, which then
// asks nothing about whether it was made yet.
constinit const UsbTransport kUsb{};
constinit const BleTransport kBle{};
constinit const BootLoaderTransport kBootLoader{};
constinit const UnknownTransport kUnknown{};

} // namespace

const DeviceTransport& DeviceTransport::forKind(Transport kind)
{
    switch (kind) {
    case Transport::Usb:
        return kUsb;
    case Transport::Ble:
        return kBle;
    case Transport::UsbBootLoader:
        return kBootLoader;
    }
    return kUnknown;
}

} // namespace lv
