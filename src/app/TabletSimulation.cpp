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
// Long enough for the identification and connect answers to have come back.
constexpr lv::platform::Duration kStrokeDelay = lv::platform::seconds(1.0);
constexpr lv::platform::Duration kSampleInterval = lv::platform::seconds(0.01);

std::vector<SimulatedReports::PenSample> stroke()
{
    std::vector<SimulatedReports::PenSample> samples;
    for (std::uint16_t i = 0; i < 50; ++i) {
        SimulatedReports::PenSample sample;
        sample.x = std::uint16_t(1000 + 200 * i);
        sample.y = std::uint16_t(1000 + 100 * i);
        sample.pressure = std::uint16_t(100 + 20 * i);
        samples.push_back(sample);
    }
    return samples;
}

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
{
    Services::Set set = Services::installed();
    set.hid = &m_hid;
    m_previous = Services::install(set);
}

TabletSimulation::~TabletSimulation()
{
    m_stroke.cancel();
    Services::install(m_previous);
}

void TabletSimulation::start()
{
    m_tablet.plugIn();
    qInfo("simulation: %s plugged in", qPrintable(m_tablet.profile().product));
    m_stroke = Services::scheduler().mainQueue().asyncAfter(kStrokeDelay, [this] {
        m_stroke = m_tablet.playPenSamples(stroke(), kSampleInterval);
    });
}
