#pragma once

#include "platform/Displays.h"

namespace lv::platform {

// Stands in for the window system's displays where there is none: one display that never changes and
// has no contents to capture.
class FixedDisplays final : public Displays {
public:
    explicit FixedDisplays(DisplayInfo display);

    // The main display of a session without a window system: 1920 by 1080 at the root origin.
    static DisplayInfo headlessDisplay();

    std::vector<DisplayInfo> displays() const override;
    // The display never changes, so the callback is never called.
    void setChangeCallback(ChangeCallback callback) override;
    std::optional<ScreenImage> capture(std::uint32_t displayId, int width, int height) const override;

private:
    DisplayInfo m_display;
};

} // namespace lv::platform
