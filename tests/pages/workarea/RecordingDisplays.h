/*
 * Wraps the fake displays so each capture request is logged before being passed on, keeping the
 * fake's answers unchanged. Tests read the public captures list to learn how many captures ran, at
 * what size, and on which thread.
 */
#pragma once

#include "platform/Displays.h"
#include "platform/fake/FakeDisplays.h"
#include "platform/fake/VirtualScheduler.h"

#include <vector>

namespace lv::test {

// The fake displays, recording every capture with the size asked for and whether it ran on the main queue.
class RecordingDisplays final : public lv::platform::Displays {
public:
    // One capture request. width and height are what the caller asked for, not the size of the
    // image that came back.
    struct Capture {
        std::uint32_t id = 0;
        int width = 0;
        int height = 0;
        bool onMainThread = false;
    };

    RecordingDisplays(lv::platform::FakeDisplays& displays, lv::platform::VirtualScheduler& scheduler)
        : m_displays(displays), m_scheduler(scheduler)
    {
    }

    std::vector<lv::platform::DisplayInfo> displays() const override { return m_displays.displays(); }
    void setChangeCallback(ChangeCallback callback) override { m_displays.setChangeCallback(std::move(callback)); }
    std::optional<lv::platform::ScreenImage> capture(std::uint32_t displayId, int width, int height) const override
    {
        // The request is logged before it is forwarded, so even a capture the fake refuses is
        // counted. The thread is sampled when the call is made.
        captures.push_back({displayId, width, height, m_scheduler.isMainThread()});
        return m_displays.capture(displayId, width, height);
    }

    // Mutable because capture is const in the interface.
    mutable std::vector<Capture> captures;

private:
    // Held by reference: the fake displays and the scheduler must outlive this wrapper.
    lv::platform::FakeDisplays& m_displays;
    lv::platform::VirtualScheduler& m_scheduler;
};

} // namespace lv::test
