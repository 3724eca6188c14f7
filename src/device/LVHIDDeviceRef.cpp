#include "device/LVHIDDeviceRef.h"

QString LVHIDDeviceRef::getHIDDeviceRefProduct() const
{
    // The opaque handle carries no properties of its own, so every product reads as missing.
    return {};
}
