#pragma once

#include "device/LVHIDDeviceRef.h"

#include <cstdint>

// The system's call for each input report of an interface: the context given at registration, the
// status (0 success), the sender, the report type, the report id and the whole report, id byte first.
using LVHIDInputReportCallback = void (*)(void* context, std::int32_t result, void* sender, std::uint32_t type,
                                          std::uint32_t reportID, const std::uint8_t* report,
                                          std::int64_t reportLength);

// The HID manager wrapper: matching, exclusive open, input reports and output reports.
class LVHIDHandler {
public:
    virtual ~LVHIDHandler() = default;

    // Registers `callback` for the interface's input reports, read into `report` (`reportLength` bytes).
    virtual void registerInputReportCallbackWithHidDeviceRef(LVHIDDeviceHandle device, std::uint8_t* report,
                                                             std::int64_t reportLength,
                                                             LVHIDInputReportCallback callback, void* context) = 0;
};
