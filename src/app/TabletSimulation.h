#pragma once

#include "platform/Services.h"
#include "platform/fake/FakeHid.h"
#include "simulator/SimulatedTablet.h"
#include "simulator/SimulationScript.h"

#include <QString>

#include <memory>

// The simulation switch: a simulated tablet of one listed model on a fake HID backend that replaces
// the real one for this object's lifetime, so the whole device road runs without hardware.
class TabletSimulation {
public:
    // None, with a message naming the models there are, when the device list has no such model.
    static std::unique_ptr<TabletSimulation> attach(const QString& modelName);
    ~TabletSimulation();
    TabletSimulation(const TabletSimulation&) = delete;
    TabletSimulation& operator=(const TabletSimulation&) = delete;

    // Plugs the tablet in and, once it has been identified, plays the simulation script in a loop.
    void start();

private:
    explicit TabletSimulation(SimulatedTabletProfile profile);

    lv::platform::FakeHid m_hid;
    SimulatedTablet m_tablet;
    SimulationScript m_script;
    lv::platform::Services::Set m_previous;
    lv::platform::TimerHandle m_scriptStart;
};
