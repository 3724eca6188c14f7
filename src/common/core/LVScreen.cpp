/*
 * Captures a display's current contents at a size taken from its screen-space frame, through the
 * platform displays service. Each size is rounded and is at least one pixel.
 */
#include "common/core/LVScreen.h"

#include "platform/Services.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// For example, 1439.5 rounds to 1440, and 0.4 is raised to 1, so a capture is never asked for zero
// pixels.
int pixels(double length) { return std::max(1, qRound(length)); }

} // namespace

void LVScreen::setupScreenName() { mName = nScreen.name; }

std::optional<lv::platform::ScreenImage> LVScreen::getScreenImage() const
{
    return lv::platform::Services::displays().capture(mDisplayID, pixels(oriFrame.width()), pixels(oriFrame.height()));
}

std::optional<lv::platform::ScreenImage> LVScreen::getHalfSizeScreenImage() const
{
    return getHalfSizeScreenImage(lv::platform::Services::displays());
}

std::optional<lv::platform::ScreenImage> LVScreen::getHalfSizeScreenImage(const lv::platform::Displays& displays) const
{
    // A 1440 by 900 frame is captured at 720 by 450. A frame 1 wide gives 0.5, which rounds up to
    // 1.
    return displays.capture(mDisplayID, pixels(oriFrame.width() / 2), pixels(oriFrame.height() / 2));
}
