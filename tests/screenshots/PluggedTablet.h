#pragma once

#include "device/MHIDManager.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefManager.h"
#include "simulator/SimulatedTablet.h"

#include <QString>

// A tablet of the device list plugged in over the fake platform, with its settings as the store's current document;
// pulled out again when it goes.
struct PluggedTablet {
    PluggedTablet(lv::platform::FakePlatform& fake, const QString& vpID) : platform(fake)
    {
        devices.startWorking();
        tablet = std::make_unique<SimulatedTablet>(
            platform.hid(), platform.scheduler().mainQueue(),
            SimulatedTabletProfile::fromTemplate(*devices.supportDeviceWithVPID(vpID), 3));
        tablet->plugIn();
        platform.scheduler().runUntilIdle();
        store.loadPrefWithDevice(devices.curDevice());
    }
    ~PluggedTablet()
    {
        tablet->unplug();
        platform.scheduler().runUntilIdle();
    }
    PluggedTablet(const PluggedTablet&) = delete;
    PluggedTablet& operator=(const PluggedTablet&) = delete;

    lv::platform::FakePlatform& platform;
    MHIDManager devices;
    MPrefManager store;
    std::unique_ptr<SimulatedTablet> tablet;
};
