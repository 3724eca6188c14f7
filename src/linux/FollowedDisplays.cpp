#include "linux/FollowedDisplays.h"

namespace lv::platform {

FollowedDisplays::FollowedDisplays(Displays& displays, ChangeCallback follower)
    : m_displays(displays), m_follower(std::move(follower))
{
    m_displays.setChangeCallback([this] {
        if (m_follower)
            m_follower();
        // A copy: the callback may install another one while it runs.
        if (const ChangeCallback callback = m_callback)
            callback();
    });
}

FollowedDisplays::~FollowedDisplays() { m_displays.setChangeCallback({}); }

} // namespace lv::platform
