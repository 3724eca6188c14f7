#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lv::platform {

// One display as the window system describes it.
struct DisplayInfo {
    // Stable across rebuilds and restarts: derived from the connector, never a per-session number.
    std::uint32_t id = 0;
    // The monitor's model name, else the connector name.
    QString name;
    // The connector ("eDP-1", "DP-2"); empty when the window system names none.
    QString connector;
    // In root-window pixels: origin at the top-left of the root window, y growing downwards.
    QRectF frame;
    bool primary = false;
    bool builtin = false;
    bool active = false;
    bool online = false;
    bool asleep = false;
};

// A picture of a display: 32-bit pixels laid out as QImage::Format_ARGB32 (one native-endian
// 0xAARRGGBB word per pixel), `stride` bytes per row.
struct ScreenImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    QByteArray pixels;
};

// The displays of the desktop, their changes and their contents.
class Displays {
public:
    using ChangeCallback = std::function<void()>;

    virtual ~Displays() = default;
    // Every display the window system reports, in its own order; when the list is not empty, exactly
    // one is primary. Main thread.
    virtual std::vector<DisplayInfo> displays() const = 0;
    // Called on the main thread once per change of the display set or arrangement, when the change
    // has settled. An empty callback removes the one installed.
    virtual void setChangeCallback(ChangeCallback callback) = 0;
    // The display's current contents scaled to width by height pixels; none when the display is
    // unknown, the capture fails or the window system allows none. Safe on any thread.
    virtual std::optional<ScreenImage> capture(std::uint32_t displayId, int width, int height) const = 0;
};

} // namespace lv::platform
