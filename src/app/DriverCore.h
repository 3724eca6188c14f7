#pragma once

#include "platform/LifeToken.h"
#include "platform/Scheduler.h"

class MHIDManager;
class MPrefManager;

// The device link and the settings store (with the input engine it was made with, which follows the
// devices itself) driven the way the running application drives a tablet, with its window or headless:
// the device that becomes current is the store's current device at once (so reports find their
// settings in memory, the engine's own changes stick and display changes refit them), and
// device-change handling starts a moment after the device link did.
class DriverCore {
public:
    // The shell turns device-change handling on this long after the device link started.
    static constexpr lv::platform::Duration kDevicesChangedDelay = lv::platform::seconds(0.3);

    // Both must outlive this object.
    DriverCore(MHIDManager& devices, MPrefManager& store);
    ~DriverCore();
    DriverCore(const DriverCore&) = delete;
    DriverCore& operator=(const DriverCore&) = delete;

    // Starts the device link; false, with a log line, when the tablets cannot be opened. With a window,
    // its root page starts the link instead and calls followCurrentDevice() once it announces devices.
    bool start();
    // Loads the settings of the manager's current device when it is not the store's current one.
    void followCurrentDevice();

private:
    MHIDManager& m_devices;
    MPrefManager& m_store;
    int m_observerToken = 0;
    lv::platform::LifeToken m_life;
};
