#include "app/TabletSimulation.h"

#include "common/core/Bundle.h"
#include "common/core/ObjectMapper.h"
#include "device/MHIDDevice.h"

#include <QStringList>

using lv::platform::Services;

namespace {

// The product type the simulated tablet names in its product string, so it takes the full
// identification road.
constexpr int kSimulatedProductType = 3;
// The identification and connect answers come back within a few turns of the main queue, and the
// device link makes the tablet current 0.3 s after it started: by then the tablet is known.
constexpr lv::platform::Duration kScriptDelay = lv::platform::seconds(1.0);

} // namespace

std::unique_ptr<TabletSimulation> TabletSimulation::attach(const QString& modelName)
{
    const std::optional<lv::Value> list = lv::Bundle::main().plist(QStringLiteral("MHIDSupportDevices"));
    if (!list) {
        qWarning("simulation: the device list did not load; no tablet to simulate");
        return nullptr;
    }
    QStringList models;
    for (const std::shared_ptr<MHIDDevice>& device : lv::objectArrayWithValue<MHIDDevice>(*list)) {
        if (device->modelName == modelName) {
            return std::unique_ptr<TabletSimulation>(
                new TabletSimulation(SimulatedTabletProfile::fromTemplate(*device, kSimulatedProductType)));
        }
        models << device->modelName;
    }
    qWarning("simulation: no model %s in the device list; models: %s", qPrintable(modelName),
             qPrintable(models.join(QStringLiteral(", "))));
    return nullptr;
}

TabletSimulation::TabletSimulation(SimulatedTabletProfile profile)
    : m_hid(Services::scheduler().mainQueue())
    , m_tablet(m_hid, Services::scheduler().mainQueue(), std::move(profile))
    , m_script(m_tablet, Services::scheduler().mainQueue())
{
    Services::Set set = Services::installed();
    set.hid = &m_hid;
    m_previous = Services::install(set);
}

TabletSimulation::~TabletSimulation()
{
    m_scriptStart.cancel();
    Services::install(m_previous);
}

void TabletSimulation::start()
{
    m_tablet.plugIn();
    qInfo("simulation: %s plugged in", qPrintable(m_tablet.profile().product));
    m_scriptStart = Services::scheduler().mainQueue().asyncAfter(kScriptDelay, [this] { m_script.start(); });
}
