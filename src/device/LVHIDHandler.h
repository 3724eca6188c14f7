#pragma once

#include "common/core/Value.h"
#include "device/LVHIDDeviceRef.h"
#include "platform/Hid.h"
#include "platform/LifeToken.h"
#include "platform/ShortLock.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class LVHIDHandlerDelegate;

namespace lv::platform {
class TaskQueue;
}

// The system's call for each input report of an interface: the context given at registration, the
// status (0 success), the sender, the report type, the report id and the whole report, id byte first.
using LVHIDInputReportCallback = void (*)(void* context, std::int32_t result, void* sender, std::uint32_t type,
                                          std::uint32_t reportID, const std::uint8_t* report,
                                          std::int64_t reportLength);

// The HID manager wrapper over the platform's HID service: matching, exclusive open, arrival and
// removal handed to the delegate on the serial queue "com.device.status", input reports and output
// reports. Lives as long as the process; the backend's notices arrive on the main thread.
class LVHIDHandler : public lv::platform::HidObserver {
public:
    // The seize option of hidManagerOpenWithOptions(): exclusive use of every matched device.
    static constexpr std::uint32_t kOptionsSeizeDevice = 1;
    // The report type of input reports handed to the callbacks.
    static constexpr std::uint32_t kReportTypeInput = 0;

    // initWithDelegate: stores the delegate and makes the serial queue.
    explicit LVHIDHandler(LVHIDHandlerDelegate* delegate = nullptr);
    ~LVHIDHandler() override;
    LVHIDHandler(const LVHIDHandler&) = delete;
    LVHIDHandler& operator=(const LVHIDHandler&) = delete;

    LVHIDHandlerDelegate* mDelegate = nullptr;
    lv::platform::TaskQueue& queue;

    void createHIDManagerRef() { createHIDManagerRefWithOptions(0); }
    // Binds the platform's HID service; options are the system's and have no meaning here.
    void createHIDManagerRefWithOptions(std::uint32_t options);
    // Installs the matching dictionaries ("VendorID", "ProductID"); none or an empty list installs nothing.
    void setupMatchDevices(const lv::Array* matchDevices);
    std::int32_t hidManagerOpen() { return hidManagerOpenWithOptions(kOptionsSeizeDevice); }
    // The system status; the callbacks are registered only on success.
    std::int32_t hidManagerOpenWithOptions(std::uint32_t options);
    // From here on arrivals, removals and reports are told, on the main thread.
    void hidManagerStarWorking();

    // Registers `callback` for the interface's input reports, read into `report` (`reportLength`
    // bytes; a longer report is cut to it). The registration ends when the interface is closed.
    virtual void registerInputReportCallbackWithHidDeviceRef(LVHIDDeviceHandle device, std::uint8_t* report,
                                                             std::int64_t reportLength,
                                                             LVHIDInputReportCallback callback, void* context);

    // Sends one output report of exactly `reportLength` bytes: `data` cut to it or followed by zero
    // bytes. No bytes or no handle gives HidStatus::Error and sends nothing.
    std::int32_t sendReqData(const QByteArray* data, std::int64_t rid, std::int64_t reportLength,
                             LVHIDDeviceHandle device);
    static std::int32_t sendOutputReport(const QByteArray* data, std::int64_t rid, std::int64_t reportLength,
                                         LVHIDDeviceHandle device);

    // The backend's notices.
    void hidInterfaceArrived(lv::platform::HidInterfaceId id, const lv::platform::HidInterfaceInfo& info) override;
    void hidInterfaceRemoved(lv::platform::HidInterfaceId id) override;
    void hidInputReport(lv::platform::HidInterfaceId id, const QByteArray& report) override;

    // Hands a matching or removal to the delegate (in a later turn of the queue); the removal then
    // closes the device at once.
    void deviceMatching(std::int32_t result, LVHIDDeviceHandle device);
    void deviceRemoval(std::int32_t result, LVHIDDeviceHandle device);

private:
    struct Registration {
        std::uint8_t* report = nullptr;
        std::int64_t reportLength = 0;
        LVHIDInputReportCallback callback = nullptr;
        void* context = nullptr;
    };

    // An arrived interface and, while one is registered, its input-report callback (callback set).
    struct Interface {
        std::unique_ptr<LVHIDSystemDevice> device;
        Registration registration;
    };

    LVHIDDeviceHandle deviceWithId(lv::platform::HidInterfaceId id) const;
    // The record of the interface the handle stands for; under the lock.
    Interface* interfaceOfLocked(LVHIDDeviceHandle device);

    lv::platform::Hid* m_manager = nullptr;
    bool m_callbacksRegistered = false;
    // Interfaces are found by id for every report, so device and callback are one look-up under one lock.
    mutable lv::platform::ShortLock m_lock;
    std::map<lv::platform::HidInterfaceId, Interface> m_interfaces;
    // The interface the last report came from: reports come in runs from one interface. Records are
    // never taken out of the map, so the pointer stays good.
    lv::platform::HidInterfaceId m_lastReportId = 0;
    Interface* m_lastReportInterface = nullptr;
    lv::platform::LifeToken m_life;
};

// The matching callback: `context` is the handler.
void Handler_DeviceMatchingCallback(void* context, std::int32_t result, void* sender, LVHIDDeviceHandle device);
// The removal callback: `context` is the handler.
void Handler_DeviceRemovalCallback(void* context, std::int32_t result, void* sender, LVHIDDeviceHandle device);
