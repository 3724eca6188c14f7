/*
 * Plays a fixed round of pen samples and express-key reports on a simulated tablet, one step per
 * queued task, looping until stopped. start plays step 0 at once. play sends a step and schedules
 * the next one after that step's wait, wrapping to 0 after the last. finishRound stores a callback
 * that endRound calls when the round wraps, or at once between rounds.
 */
#include "simulator/SimulationScript.h"

#include "simulator/SimulatedTablet.h"

#include <utility>

using lv::platform::whileAlive;

namespace {

using Step = SimulationScript::Step;

// Tilt bytes are signed degrees.
constexpr std::uint8_t degrees(int value) { return std::uint8_t(value); }

Step pen(lv::ReportCode code, std::uint16_t x, std::uint16_t y, std::uint16_t pressure, int tiltX, int tiltY,
         lv::platform::Duration then = SimulationScript::kSampleInterval)
{
    return {Step::Kind::Pen, {code, x, y, pressure, degrees(tiltX), degrees(tiltY)}, 0, then};
}

// Key steps carry an empty pen sample.
Step keys(std::uint16_t pressed, lv::platform::Duration then) { return {Step::Kind::Keys, {}, pressed, then}; }

} // namespace

std::vector<Step> SimulationScript::round()
{
    return {
        // In range, hovering towards the start of the line.
        pen(lv::ReportCode::Hover, 8000, 6000, 0, 0, 0),
        pen(lv::ReportCode::Hover, 9000, 6500, 0, 0, 0),
        // Down, then a drag down to the right, pressing harder and then lighter, leaning over and back.
        pen(lv::ReportCode::Touch, 10000, 7000, 1000, 10, 0),
        pen(lv::ReportCode::Touch, 12000, 7500, 2000, 15, 5),
        pen(lv::ReportCode::Touch, 14000, 8000, 3000, 20, 10),
        pen(lv::ReportCode::Touch, 16000, 8500, 4000, 20, 10),
        pen(lv::ReportCode::Touch, 18000, 9000, 3000, 15, 5),
        pen(lv::ReportCode::Touch, 20000, 9500, 2000, 10, 0),
        pen(lv::ReportCode::Touch, 22000, 10000, 1000, 5, -5),
        // Lifted, then out of range.
        pen(lv::ReportCode::Hover, 22000, 10000, 0, 5, -5),
        pen(lv::ReportCode::Leave, 22000, 10000, 0, 0, 0, kBeforeKey),
        // The first express key pressed and released.
        keys(0x01, kKeyHeld),
        keys(0x00, kPause),
    };
}

SimulationScript::SimulationScript(SimulatedTablet& tablet, lv::platform::TaskQueue& queue)
    : m_tablet(tablet), m_queue(queue), m_steps(round())
{
}

void SimulationScript::start()
{
    // Cancels any pending step, so a restart never leaves two chains of tasks running.
    stop();
    m_playing = true;
    play(0);
}

void SimulationScript::stop()
{
    m_next.cancel();
    m_playing = false;
}

void SimulationScript::finishRound(std::function<void()> done)
{
    m_roundFinished = std::move(done);
    // m_nextIndex is 0 only when the pending task would start a new round, so a stroke in progress
    // is never cut short.
    if (!m_playing || m_nextIndex == 0)
        endRound();
}

void SimulationScript::endRound()
{
    stop();
    // The callback is taken out before it runs, so it runs once, and it may itself call
    // finishRound to store a new one.
    if (const std::function<void()> done = std::exchange(m_roundFinished, nullptr))
        done();
}

void SimulationScript::play(std::size_t index)
{
    const Step& step = m_steps[index];
    if (step.kind == Step::Kind::Pen)
        m_tablet.sendPenSample(step.sample);
    else
        m_tablet.sendKey(SimulatedReports::KeyForm::Word, step.keys);
    // With 14 steps, the index wraps to 0 after step 13, the key release. A pending finishRound
    // then ends the round without waiting out kPause.
    m_nextIndex = (index + 1) % m_steps.size();
    if (m_nextIndex == 0 && m_roundFinished) {
        endRound();
        return;
    }
    m_next = m_queue.asyncAfter(
        step.then, whileAlive(m_life.weak(this), [next = m_nextIndex](SimulationScript& self) { self.play(next); }));
}
