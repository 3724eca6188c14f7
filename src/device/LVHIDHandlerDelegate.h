#pragma once

#include "common/core/Value.h"
#include "device/LVHIDDeviceRef.h"

#include <QString>

#include <cstdint>

class LVHIDHandler;

// Told of matched and removed interfaces, on the handler's serial queue "com.device.status".
class LVHIDHandlerDelegate {
public:
    virtual ~LVHIDHandlerDelegate() = default;
    // `usagePairs`: dictionaries with "DeviceUsage" and "DeviceUsagePage".
    virtual void hidHandler(LVHIDHandler* handler, LVHIDDeviceHandle device, std::int32_t result, const QString& vpID,
                            std::int32_t pup, const lv::Array& usagePairs) = 0;
    virtual void hidHandler(LVHIDHandler* handler, LVHIDDeviceHandle device, std::int32_t result,
                            const QString& vpID) = 0;
};
