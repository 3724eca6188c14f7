#include "simulator/SimulatedTabletProfile.h"

#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"

SimulatedTabletProfile SimulatedTabletProfile::fromTemplate(const MHIDDevice& device, std::optional<int> productType)
{
    SimulatedTabletProfile profile;
    profile.vendorId = device.vendorID;
    profile.productId = device.productID;
    profile.product = device.displayName;
    if (productType)
        profile.product += QStringLiteral(" (F%1)").arg(*productType);
    profile.transport = device.mTransport == MHIDDevice::kTransportBLE ? lv::platform::HidTransport::Bluetooth
                                                                       : lv::platform::HidTransport::Usb;
    if (device.isOldConnect && device.connectCMD) {
        profile.connectCMD = std::uint32_t(*device.connectCMD);
        profile.connectRecCMD = std::uint32_t(device.connectRecCMD.value_or(0));
    }
    bool vendorFound = false;
    for (const std::shared_ptr<MHIDDeviceRef>& deviceRef : device.deviceRefs) {
        if (!deviceRef)
            continue;
        Interface interface{deviceRef->mPUP, {}, deviceRef->reportLength};
        if (deviceRef->needCheckDeviceUsage)
            interface.usagePairs.push_back({deviceRef->deviceUsagePage, deviceRef->deviceUsage});
        else
            interface.usagePairs.push_back({deviceRef->mPUP, 1});
        if (!vendorFound && !deviceRef->needNoConnect) {
            profile.vendorInterface = profile.interfaces.size();
            vendorFound = true;
        }
        profile.interfaces.push_back(std::move(interface));
    }
    return profile;
}
