#include "app/DriverCore.h"

#include "app/AppLog.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/Services.h"
#include "prefs/MPrefManager.h"

#include <QtGlobal>

DriverCore::DriverCore(MHIDManager& devices, MPrefManager& store)
    : m_devices(devices), m_store(store), m_self(std::make_shared<DriverCore*>(this))
{
    // When the tablet that fed the engine goes away, nothing it held stays pressed.
    if (const auto engine = std::dynamic_pointer_cast<MEventHandler>(m_store.eventHandler()))
        engine->followDevices(m_devices);
    m_observerToken = m_devices.addCurDeviceObserver([self = std::weak_ptr<DriverCore*>(m_self)] {
        if (const auto core = self.lock())
            (*core)->followCurrentDevice();
    });
}

DriverCore::~DriverCore()
{
    m_devicesChangedStart.cancel();
    m_devices.removeCurDeviceObserver(m_observerToken);
}

bool DriverCore::start()
{
    if (!m_devices.startWorking()) {
        qCWarning(lvApp, "the tablets cannot be opened; see the device-access help");
        return false;
    }
    m_devicesChangedStart = lv::platform::Services::scheduler().mainQueue().asyncAfter(
        kDevicesChangedDelay, [self = std::weak_ptr<DriverCore*>(m_self)] {
            const auto core = self.lock();
            if (!core)
                return;
            (*core)->m_devices.setNeedDevicesChanged(true);
            // Reading the current device makes the first connected one current, without a change notice.
            (*core)->followCurrentDevice();
        });
    return true;
}

void DriverCore::followCurrentDevice()
{
    const std::shared_ptr<MHIDDevice> device = m_devices.curDevice();
    if (device == m_store.curDevice())
        return;
    if (device)
        qCInfo(lvApp, "%s is the current tablet", qPrintable(device->modelName));
    m_store.loadPrefWithDevice(device);
}
