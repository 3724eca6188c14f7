/*
 * Reads one interface's properties from its handle's info record. Each read is guarded so that a
 * null handle gives 0, empty text or an empty list. Sending goes through LVHIDHandler's static
 * output-report function with the wrapped handle.
 */
#include "device/LVHIDDeviceRef.h"

#include "device/LVHIDHandler.h"
#include "device/LVHIDSystemDevice.h"

using lv::platform::HidTransport;

QString LVHIDDeviceRef::getHIDDeviceRefProduct() const { return m_handle ? m_handle->info().product : QString(); }

std::int32_t LVHIDDeviceRef::getVendorIDWithHIDDeviceRef(LVHIDDeviceHandle device)
{
    return device ? device->info().vendorId : 0;
}

std::int32_t LVHIDDeviceRef::getProductIDWithHIDDeviceRef(LVHIDDeviceHandle device)
{
    return device ? device->info().productId : 0;
}

std::int32_t LVHIDDeviceRef::getPUPWithHIDDeviceRef(LVHIDDeviceHandle device)
{
    return device ? device->info().primaryUsagePage : 0;
}

QString LVHIDDeviceRef::getVPIDWithHIDDeviceRef(LVHIDDeviceHandle device)
{
    // Vendor 10 and product 20 give "10-20"; a null handle gives "0-0".
    return QStringLiteral("%1-%2").arg(getVendorIDWithHIDDeviceRef(device)).arg(getProductIDWithHIDDeviceRef(device));
}

QString LVHIDDeviceRef::getTransportWithHIDDeviceRef(LVHIDDeviceHandle device)
{
    if (!device)
        return {};
    switch (device->info().transport) {
    case HidTransport::Usb:
        return QStringLiteral("USB");
    case HidTransport::Bluetooth:
        return QStringLiteral("Bluetooth");
    case HidTransport::Unknown:
        // An unknown bus falls through to the same empty text as a null handle.
        break;
    }
    return {};
}

lv::Array LVHIDDeviceRef::getUsagePairsWithHIDDeviceRef(LVHIDDeviceHandle device)
{
    lv::Array pairs;
    if (!device)
        return pairs;
    for (const lv::platform::HidUsagePair& pair : device->info().usagePairs)
        pairs.push_back(lv::Dictionary{{"DeviceUsage", pair.usage}, {"DeviceUsagePage", pair.usagePage}});
    return pairs;
}

std::int32_t LVHIDDeviceRef::sendReqData(const QByteArray* data, std::int64_t rid, std::int64_t reportLength) const
{
    // The handler pads or cuts the data to exactly `reportLength` bytes before sending.
    return LVHIDHandler::sendOutputReport(data, rid, reportLength, m_handle);
}
