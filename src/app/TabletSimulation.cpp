/*
 * Builds a simulated tablet from a listed device model and swaps a fake HID backend into the
 * installed services for the object's lifetime. start() plugs the tablet in, and its connected
 * handler plays the script. If stopAfter() set a time, the handler also arms a single stop timer.
 */
#include "app/TabletSimulation.h"

#include "app/AppLog.h"
#include "common/core/Bundle.h"
#include "common/core/ObjectMapper.h"
#include "device/MHIDDevice.h"

#include <QStringList>

using lv::platform::Services;
using lv::platform::whileAlive;

namespace {

// The product type the simulated tablet names in its product string, so it takes the full
// identification road.
constexpr int kSimulatedProductType = 3;

} // namespace

std::unique_ptr<TabletSimulation> TabletSimulation::attach(const QString& modelName)
{
    // The model templates come from the bundle's MHIDSupportDevices list.
    const std::optional<lv::Value> list = lv::Bundle::main().plist(QStringLiteral("MHIDSupportDevices"));
    if (!list) {
        qCWarning(lvApp, "the device list did not load; no tablet to simulate");
        return nullptr;
    }
    QStringList models;
    for (const std::shared_ptr<MHIDDevice>& device : lv::objectArrayWithValue<MHIDDevice>(*list)) {
        if (device->modelName == modelName) {
            return std::unique_ptr<TabletSimulation>(
                new TabletSimulation(SimulatedTabletProfile::fromTemplate(*device, kSimulatedProductType)));
        }
        // Names are gathered only for the warning, which lists every model checked when none
        // matches.
        models << device->modelName;
    }
    qCWarning(lvApp, "no model %s in the device list to simulate; models: %s", qPrintable(modelName),
              qPrintable(models.join(QStringLiteral(", "))));
    return nullptr;
}

TabletSimulation::TabletSimulation(SimulatedTabletProfile profile)
    : m_hid(Services::scheduler().mainQueue())
    , m_tablet(m_hid, Services::scheduler().mainQueue(), std::move(profile))
    , m_script(m_tablet, Services::scheduler().mainQueue())
{
    // Only the hid entry is replaced and the rest of the installed set is kept; the old set is
    // saved so that the destructor restores it.
    Services::Set set = Services::installed();
    set.hid = &m_hid;
    m_previous = Services::install(set);
}

TabletSimulation::~TabletSimulation() { Services::install(m_previous); }

void TabletSimulation::start()
{
    // The acknowledgement reaches the device link before the script's first report does, so the
    // stroke never meets a tablet still being identified, however long the identification takes.
    m_tablet.setConnectedHandler([this] { playScript(); });
    m_tablet.plugIn();
    qCInfo(lvApp, "simulated %s plugged in", qPrintable(m_tablet.profile().product));
}

void TabletSimulation::stopAfter(lv::platform::Duration time, std::function<void()> done)
{
    m_playTime = time;
    m_done = std::move(done);
}

void TabletSimulation::playScript()
{
    qCInfo(lvApp, "simulated %s connected; the script plays", qPrintable(m_tablet.profile().product));
    m_script.start();
    // The timer is armed on the first connection only. A reconnection replays the script but keeps
    // the first stop time, and without stopAfter() there is no timer at all.
    if (!m_playTime || m_stopTimer.isValid())
        return;
    m_stopTimer = Services::scheduler().mainQueue().asyncAfter(
        *m_playTime, whileAlive(m_life.weak(this),
                                [](TabletSimulation& self) { self.m_script.finishRound(std::move(self.m_done)); }));
}
