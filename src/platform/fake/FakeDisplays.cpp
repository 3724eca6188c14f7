/*
 * Serves a scripted display list. Tests swap the list with setDisplays() and announce changes with
 * noteChange(), which the coalescer on the main queue turns into calls of the change callback.
 * capture() paints a solid image for a known display.
 */
#include "platform/fake/FakeDisplays.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lv::platform {
DisplayInfo FakeDisplays::display(std::uint32_t id, const QString& name, QRectF rootFrame, bool primary, bool builtin,
                                  const QString& connector)
{
    return {.id = id,
            .name = name,
            .connector = connector.isEmpty() ? name : connector,
            .frame = rootFrame,
            .primary = primary,
            .builtin = builtin,
            .active = true,
            .online = true,
            .asleep = false};
}

FakeDisplays::FakeDisplays(TaskQueue& mainQueue) : m_displays(singleDisplay()), m_coalescer(mainQueue) {}

std::vector<DisplayInfo> FakeDisplays::singleDisplay()
{
    return {display(1, "eDP-1", QRectF(0, 0, 1440, 900), true, true)};
}

std::vector<DisplayInfo> FakeDisplays::mainWithLeftAndAbove()
{
    return {
        display(2, "HDMI-1", QRectF(0, 1080, 1920, 1080), false, false),
        display(1, "eDP-1", QRectF(1920, 1080, 1440, 900), true, true),
        display(3, "DP-1", QRectF(1920, 0, 1920, 1080), false, false),
    };
}

std::vector<DisplayInfo> FakeDisplays::displays() const
{
    // The count is kept in a mutable field, so it grows even on this const read and queryCount()
    // sees the reads of every caller.
    ++m_queryCount;
    return m_displays;
}

void FakeDisplays::setChangeCallback(ChangeCallback callback) { m_coalescer.setCallback(std::move(callback)); }

std::optional<ScreenImage> FakeDisplays::capture(std::uint32_t displayId, int width, int height) const
{
    const bool known = std::any_of(m_displays.begin(), m_displays.end(),
                                   [displayId](const DisplayInfo& d) { return d.id == displayId; });
    // An unknown id, a width or height of zero or less, or capture switched off all give none,
    // never an empty image.
    if (!m_captureAvailable || !known || width <= 0 || height <= 0)
        return std::nullopt;
    const std::uint32_t pixel = 0xFF000000u | (displayId & 0x00FFFFFFu);
    ScreenImage image{.width = width, .height = height, .stride = width * 4, .pixels = {}};
    // Rows are packed with no padding at 4 bytes a pixel, so 2 by 3 pixels give a stride of 8 and
    // 24 bytes in all.
    image.pixels.resize(qsizetype(image.stride) * height);
    for (qsizetype offset = 0; offset < image.pixels.size(); offset += 4)
        std::memcpy(image.pixels.data() + offset, &pixel, sizeof pixel);
    return image;
}

void FakeDisplays::setDisplays(std::vector<DisplayInfo> displays) { m_displays = std::move(displays); }

void FakeDisplays::noteChange() { m_coalescer.noteChange(); }

} // namespace lv::platform
