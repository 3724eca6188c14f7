#pragma once

#include "platform/ChangeCoalescer.h"
#include "platform/Displays.h"

#include <vector>

namespace lv::platform {

// Scripted displays. A test sets the list and sends change notices, which are coalesced on the main
// queue as the real backends coalesce theirs. Captures, when enabled, are filled with one opaque colour
// made from the display id (0xFF000000 | the id's low 24 bits).
class FakeDisplays final : public Displays {
public:
    explicit FakeDisplays(TaskQueue& mainQueue);

    // An active, online, awake display; the connector is the name unless one is given.
    static DisplayInfo display(std::uint32_t id, const QString& name, QRectF rootFrame, bool primary = false,
                               bool builtin = false, const QString& connector = {});

    // One built-in main display "eDP-1" (id 1), 1440 by 900 at the root origin.
    static std::vector<DisplayInfo> singleDisplay();
    // In the system's order: "HDMI-1" (id 2), 1920 by 1080, left of the main display with its top
    // edge level with the main display's; the main display "eDP-1" (id 1), 1440 by 900, built in; and
    // "DP-1" (id 3), 1920 by 1080, above the main display with their left edges level. The main
    // display is not at the root origin: root frames (0, 1080), (1920, 1080) and (1920, 0).
    static std::vector<DisplayInfo> mainWithLeftAndAbove();

    std::vector<DisplayInfo> displays() const override;
    void setChangeCallback(ChangeCallback callback) override;
    std::optional<ScreenImage> capture(std::uint32_t displayId, int width, int height) const override;

    // Replaces the list without a notice, as a change the window system has not announced yet.
    void setDisplays(std::vector<DisplayInfo> displays);
    // One notice from the window system.
    void noteChange();
    void setCaptureAvailable(bool available) { m_captureAvailable = available; }
    // How often the list was read: a rebuild reads it once.
    int queryCount() const { return m_queryCount; }

private:
    std::vector<DisplayInfo> m_displays;
    ChangeCoalescer m_coalescer;
    bool m_captureAvailable = true;
    mutable int m_queryCount = 0;
};

} // namespace lv::platform
