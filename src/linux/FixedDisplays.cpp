/*
 * Serves a single fixed display: the list always holds it alone, change callbacks are dropped, and
 * capture always gives none.
 */
#include "linux/FixedDisplays.h"

namespace lv::platform {

// Being the only display, it is marked primary whatever the caller set.
FixedDisplays::FixedDisplays(DisplayInfo display) : m_display(std::move(display)) { m_display.primary = true; }

DisplayInfo FixedDisplays::headlessDisplay()
{
    DisplayInfo display;
    display.id = 1;
    display.name = QStringLiteral("Headless");
    display.frame = QRectF(0, 0, 1920, 1080);
    display.primary = true;
    display.active = true;
    display.online = true;
    return display;
}

std::vector<DisplayInfo> FixedDisplays::displays() const { return {m_display}; }

void FixedDisplays::setChangeCallback(ChangeCallback) {}

std::optional<ScreenImage> FixedDisplays::capture(std::uint32_t, int, int) const { return std::nullopt; }

} // namespace lv::platform
