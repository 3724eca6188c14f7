/*
 * Builds a simulated tablet's description from a device-list entry and puts that description on a
 * fake HID backend. fromTemplate copies the ids, transport and connect codes, adds one interface
 * per non-null interface reference, and marks the first connectable one as the vendor interface.
 * plugInto then adds the interfaces in that same order. It reports the vendor interface's id
 * through a callback, so a handler can be attached before the later interfaces exist.
 */
#include "simulator/SimulatedTabletProfile.h"

#include "device/DeviceTransport.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"
#include "platform/fake/FakeHid.h"

SimulatedTabletProfile SimulatedTabletProfile::fromTemplate(const MHIDDevice& device, std::optional<int> productType)
{
    SimulatedTabletProfile profile;
    profile.vendorId = device.vendorID;
    profile.productId = device.productID;
    profile.product = device.displayName;
    if (productType)
        profile.product += QStringLiteral(" (F%1)").arg(*productType);
    profile.transport = device.transport().bus();
    // Connect codes are copied only for old-style connecting with a code present; a missing
    // acknowledgement becomes 0.
    if (device.isOldConnect && device.connectCMD) {
        profile.connectCMD = std::uint32_t(*device.connectCMD);
        profile.connectRecCMD = std::uint32_t(device.connectRecCMD.value_or(0));
    }
    bool vendorFound = false;
    for (const std::shared_ptr<MHIDDeviceRef>& deviceRef : device.deviceRefs) {
        // Null references are skipped and take no index, so interface indices count only real
        // references.
        if (!deviceRef)
            continue;
        Interface interface {
            deviceRef->mPUP, {}, deviceRef->reportLength
        };
        // A reference that checks its usage contributes its declared page and usage; any other
        // gets the pair (primary page, 1).
        if (deviceRef->needCheckDeviceUsage)
            interface.usagePairs.push_back({deviceRef->deviceUsagePage, deviceRef->deviceUsage});
        else
            interface.usagePairs.push_back({deviceRef->mPUP, 1});
        // The first reference not marked needNoConnect becomes the vendor interface; with none,
        // vendorInterface keeps its default 0. Example: references [A with needNoConnect, B] give
        // interfaces [A, B] and vendorInterface 1.
        if (!vendorFound && !deviceRef->needNoConnect) {
            profile.vendorInterface = profile.interfaces.size();
            vendorFound = true;
        }
        profile.interfaces.push_back(std::move(interface));
    }
    return profile;
}

std::vector<lv::platform::HidInterfaceId> SimulatedTabletProfile::plugInto(
    lv::platform::FakeHid& hid, const QString& pathName,
    const std::function<void(lv::platform::HidInterfaceId)>& setUpVendorInterface) const
{
    std::vector<lv::platform::HidInterfaceId> ids;
    for (std::size_t index = 0; index < interfaces.size(); ++index) {
        const Interface& interface = interfaces[index];
        // The ids go into the path in decimal: pathName "hidraw-boot", vendor 1234, product 5678
        // and index 0 give "/sim/hidraw-boot-1234-5678-0".
        const lv::platform::HidInterfaceId id = hid.addInterface({
            .path = QStringLiteral("/sim/%1-%2-%3-%4").arg(pathName).arg(vendorId).arg(productId).arg(index),
            .vendorId = vendorId,
            .productId = productId,
            .product = product,
            .primaryUsagePage = interface.primaryUsagePage,
            .usagePairs = interface.usagePairs,
            .transport = transport,
        });
        ids.push_back(id);
        // When vendorInterface is out of range, the callback is never called.
        if (index == vendorInterface)
            setUpVendorInterface(id);
    }
    return ids;
}
