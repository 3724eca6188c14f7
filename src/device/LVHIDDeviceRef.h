#pragma once

#include "common/core/Value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The system's object for one HID interface; opaque to everything above the HID library.
class LVHIDSystemDevice;
using LVHIDDeviceHandle = LVHIDSystemDevice*;

// Wraps the system handle of one HID interface (not owned; valid while the device is present, and
// safe to use after: it then reads as a closed device) and reads its properties.
class LVHIDDeviceRef {
public:
    virtual ~LVHIDDeviceRef() = default;

    void setupHIDDeviceRef(LVHIDDeviceHandle handle) { m_handle = handle; }
    LVHIDDeviceHandle getHIDDeviceRef() const { return m_handle; }

    // The interface's "Product" text; empty when the handle or the property is missing, which holds
    // no "(F".
    virtual QString getHIDDeviceRefProduct() const;

    // Properties of a handle; a missing handle or property reads as 0, empty text or an empty list.
    static std::int32_t getVendorIDWithHIDDeviceRef(LVHIDDeviceHandle device);
    static std::int32_t getProductIDWithHIDDeviceRef(LVHIDDeviceHandle device);
    static std::int32_t getPUPWithHIDDeviceRef(LVHIDDeviceHandle device);
    // Vendor and product id in decimal, "%d-%d".
    static QString getVPIDWithHIDDeviceRef(LVHIDDeviceHandle device);
    // "USB", "Bluetooth", or empty when the bus is neither.
    static QString getTransportWithHIDDeviceRef(LVHIDDeviceHandle device);
    // Dictionaries with "DeviceUsage" and "DeviceUsagePage", in the interface's order.
    static lv::Array getUsagePairsWithHIDDeviceRef(LVHIDDeviceHandle device);

    QString getVPID() const { return getVPIDWithHIDDeviceRef(m_handle); }
    std::int32_t getVID() const { return getVendorIDWithHIDDeviceRef(m_handle); }
    std::int32_t getPID() const { return getProductIDWithHIDDeviceRef(m_handle); }

    // The handler's exact-length send on the wrapped handle.
    std::int32_t sendReqData(const QByteArray* data, std::int64_t rid, std::int64_t reportLength) const;

private:
    LVHIDDeviceHandle m_handle = nullptr;
};
