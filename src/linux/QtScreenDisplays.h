#pragma once

#include "linux/ScreenChangeSignals.h"
#include "platform/ChangeCoalescer.h"
#include "platform/Displays.h"

namespace lv::platform {

// The displays as Qt's screens give them, for sessions without RandR 1.5 (Wayland above all).
// Frames are in the desktop's logical coordinates. Wayland lets no client read the screen, so there
// are no captures.
class QtScreenDisplays final : public Displays {
public:
    explicit QtScreenDisplays(TaskQueue& mainQueue);

    std::vector<DisplayInfo> displays() const override;
    void setChangeCallback(ChangeCallback callback) override;
    std::optional<ScreenImage> capture(std::uint32_t displayId, int width, int height) const override;

private:
    ChangeCoalescer m_coalescer;
    ScreenChangeSignals m_signals;
};

} // namespace lv::platform
