#pragma once

#include <QString>

// The system's object for one HID interface; opaque to everything above the HID library.
class LVHIDSystemDevice;
using LVHIDDeviceHandle = LVHIDSystemDevice*;

// Wraps the system handle of one HID interface (not owned; valid while the device is present) and
// reads its properties.
class LVHIDDeviceRef {
public:
    virtual ~LVHIDDeviceRef() = default;

    void setupHIDDeviceRef(LVHIDDeviceHandle handle) { m_handle = handle; }
    LVHIDDeviceHandle getHIDDeviceRef() const { return m_handle; }

    // The interface's "Product" text; empty when the handle or the property is missing, which holds
    // no "(F".
    virtual QString getHIDDeviceRefProduct() const;

private:
    LVHIDDeviceHandle m_handle = nullptr;
};
