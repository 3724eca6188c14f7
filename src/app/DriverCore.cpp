/*
 * Keeps the settings store's current device in step with the device manager's current one. The
 * constructor registers an observer for current-device changes, and start() opens the device link
 * and schedules the first device announcement; both paths end in followCurrentDevice().
 */
#include "app/DriverCore.h"

#include "app/AppLog.h"
#include "device/MHIDManager.h"
#include "platform/Services.h"
#include "prefs/MPrefManager.h"

#include <QtGlobal>

using lv::platform::whileAlive;

DriverCore::DriverCore(MHIDManager& devices, MPrefManager& store) : m_devices(devices), m_store(store)
{
    m_observerToken = m_devices.addCurDeviceObserver(
        whileAlive(m_life.weak(this), [](DriverCore& core) { core.followCurrentDevice(); }));
}

// The token from the constructor's registration is the only handle the manager takes back.
DriverCore::~DriverCore() { m_devices.removeCurDeviceObserver(m_observerToken); }

bool DriverCore::start()
{
    if (!m_devices.startWorking()) {
        qCWarning(lvApp, "the tablets cannot be opened; see the device-access help");
        return false;
    }
    const auto announceDevices = [](DriverCore& core) {
        core.m_devices.setNeedDevicesChanged(true);
        // Reading the current device makes the first connected one current, without a change notice.
        core.followCurrentDevice();
    };
    lv::platform::Services::scheduler().mainQueue().asyncAfter(kDevicesChangedDelay,
                                                               whileAlive(m_life.weak(this), announceDevices));
    return true;
}

void DriverCore::followCurrentDevice()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    // The store is asked first, even for a null device; a line is logged only when followDevice
    // returns true and there is a device.
    if (m_store.followDevice(device) && device)
        qCInfo(lvApp, "%s is the current tablet", qPrintable(device->modelName));
}
