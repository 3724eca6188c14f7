#pragma once

#include "platform/Displays.h"

namespace lv::platform {

// The displays with a follower of their changes beside the one callback the interface allows, so the
// platform's own pieces (the virtual pen's extent) keep up with the arrangement whoever installs the
// callback. The follower is told first, then the installed callback. Main thread.
class FollowedDisplays final : public Displays {
public:
    // `displays` outlives this object.
    FollowedDisplays(Displays& displays, ChangeCallback follower);
    ~FollowedDisplays() override;
    FollowedDisplays(const FollowedDisplays&) = delete;
    FollowedDisplays& operator=(const FollowedDisplays&) = delete;

    std::vector<DisplayInfo> displays() const override { return m_displays.displays(); }
    void setChangeCallback(ChangeCallback callback) override { m_callback = std::move(callback); }
    std::optional<ScreenImage> capture(std::uint32_t displayId, int width, int height) const override
    {
        return m_displays.capture(displayId, width, height);
    }

private:
    Displays& m_displays;
    ChangeCallback m_follower;
    ChangeCallback m_callback;
};

} // namespace lv::platform
