#pragma once

#include "platform/LifeToken.h"
#include "platform/Services.h"
#include "platform/fake/FakeHid.h"
#include "simulator/SimulatedTablet.h"
#include "simulator/SimulationScript.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The simulation switch: a simulated tablet of one listed model on a fake HID backend that replaces
// the real one for this object's lifetime, so the whole device road runs without hardware.
class TabletSimulation {
public:
    // None, with a message naming the models there are, when the device list has no such model.
    static std::unique_ptr<TabletSimulation> attach(const QString& modelName);
    ~TabletSimulation();
    TabletSimulation(const TabletSimulation&) = delete;
    TabletSimulation& operator=(const TabletSimulation&) = delete;

    // Plugs the tablet in and, once it has been identified (it acknowledged the connect request that
    // ends the identification), plays the simulation script in a loop, from its start again after a
    // reconnection.
    void start();
    // Once the script has played for `time`, lets its round end, stops it and calls `done`. Before start().
    void stopAfter(lv::platform::Duration time, std::function<void()> done);

private:
    explicit TabletSimulation(SimulatedTabletProfile profile);
    void playScript();

    lv::platform::FakeHid m_hid;
    SimulatedTablet m_tablet;
    SimulationScript m_script;
    lv::platform::Services::Set m_previous;
    std::optional<lv::platform::Duration> m_playTime;
    std::function<void()> m_done;
    lv::platform::TimerHandle m_stopTimer;
    lv::platform::LifeToken m_life;
};
