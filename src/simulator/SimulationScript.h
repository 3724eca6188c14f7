#pragma once

#include "platform/LifeToken.h"
#include "platform/Scheduler.h"
#include "simulator/SimulatedReports.h"

#include <cstdint>
#include <functional>
#include <vector>

class SimulatedTablet;

// What the simulated tablet does on its own in the simulation mode, round after round: a stroke (the
// pen comes into range, touches, drags with the pressure rising and falling while it leans, lifts and
// leaves), a press and release of the first express key, then a pause. Main queue.
class SimulationScript {
public:
    struct Step {
        enum class Kind { Pen, Keys };
        Kind kind = Kind::Pen;
        SimulatedReports::PenSample sample = {};
        // The pressed express keys as the word-form key report carries them; 0 releases them all.
        std::uint16_t keys = 0;
        // The wait before the next step.
        lv::platform::Duration then = {};
    };

    // Sample and step timing of a round.
    static constexpr lv::platform::Duration kSampleInterval = lv::platform::seconds(0.04);
    static constexpr lv::platform::Duration kBeforeKey = lv::platform::seconds(0.5);
    static constexpr lv::platform::Duration kKeyHeld = lv::platform::seconds(0.15);
    static constexpr lv::platform::Duration kPause = lv::platform::seconds(2.0);

    SimulationScript(SimulatedTablet& tablet, lv::platform::TaskQueue& queue);
    SimulationScript(const SimulationScript&) = delete;
    SimulationScript& operator=(const SimulationScript&) = delete;

    // Plays the first step now and the round over and over until stop().
    void start();
    void stop();
    // Lets the round in progress play to its end (the express key's release), then stops and calls
    // `done`; between rounds, or when not playing, stops and calls it at once.
    void finishRound(std::function<void()> done);

private:
    // One round. Raw positions and pressures stay inside the smallest surface and pressure range of
    // the listed tablets, so every model draws the same stroke.
    static std::vector<Step> round();
    void play(std::size_t index);
    void endRound();

    SimulatedTablet& m_tablet;
    lv::platform::TaskQueue& m_queue;
    std::vector<Step> m_steps;
    lv::platform::TimerHandle m_next;
    bool m_playing = false;
    // The step the pending task plays; 0 between rounds.
    std::size_t m_nextIndex = 0;
    std::function<void()> m_roundFinished;
    lv::platform::LifeToken m_life;
};
