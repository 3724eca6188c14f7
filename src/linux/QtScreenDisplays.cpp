/*
 * Lists the displays from Qt's screens and passes on Qt's screen-change notices.
 * ScreenChangeSignals calls noteChange on the coalescer, which is built on the main queue and
 * holds the callback given to setChangeCallback. Every screen Qt lists is reported active and
 * online, and capture always returns nothing.
 */
#include "linux/QtScreenDisplays.h"

#include "linux/DisplayIdentity.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace lv::platform {

QtScreenDisplays::QtScreenDisplays(TaskQueue& mainQueue)
    : m_coalescer(mainQueue), m_signals([this] { m_coalescer.noteChange(); })
{
}

std::vector<DisplayInfo> QtScreenDisplays::displays() const
{
    // Without a QGuiApplication there are no screens to ask, so the list is empty.
    if (!qGuiApp)
        return {};
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<DisplayInfo> result;
    for (const QScreen* screen : QGuiApplication::screens()) {
        DisplayInfo info;
        info.connector = screen->name();
        info.id = DisplayIdentity::displayId(info.connector);
        // A screen that reports no model is named by its connector.
        info.name = screen->model().isEmpty() ? info.connector : screen->model();
        info.frame = QRectF(screen->geometry());
        info.primary = screen == primary;
        info.builtin = DisplayIdentity::isBuiltinConnector(info.connector);
        info.active = true;
        info.online = true;
        result.push_back(info);
    }
    return result;
}

void QtScreenDisplays::setChangeCallback(ChangeCallback callback) { m_coalescer.setCallback(std::move(callback)); }

std::optional<ScreenImage> QtScreenDisplays::capture(std::uint32_t, int, int) const { return std::nullopt; }

} // namespace lv::platform
