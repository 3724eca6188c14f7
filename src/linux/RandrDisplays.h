#pragma once

#include "linux/ScreenChangeSignals.h"
#include "linux/ZPixmapDecoder.h"
#include "platform/ChangeCoalescer.h"
#include "platform/Displays.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <memory>

namespace lv::platform {

// The displays of an X11 session: RandR 1.5 monitors, whose geometry is in root-window pixels, the
// same space the virtual pen is mapped over. Change notices come from Qt's screens, which follow the
// same RandR events. Captures read the root window.
//
// X11 keeps no sleep state per display, and blanking sends no RandR event: a display counted asleep
// would stay missing until the next arrangement change, so every display reads as awake.
class RandrDisplays final : public Displays {
public:
    // None when the server has no RandR 1.5. The connection stays owned by the caller and must
    // outlive the object.
    static std::unique_ptr<RandrDisplays> create(xcb_connection_t* connection, TaskQueue& mainQueue);

    std::vector<DisplayInfo> displays() const override;
    void setChangeCallback(ChangeCallback callback) override;
    std::optional<ScreenImage> capture(std::uint32_t displayId, int width, int height) const override;

private:
    RandrDisplays(xcb_connection_t* connection, const xcb_screen_t& screen, xcb_atom_t edidAtom,
                  const ZPixmapDecoder::Format& format, TaskQueue& mainQueue);

    DisplayInfo describe(const xcb_randr_monitor_info_t& monitor) const;
    QString atomName(xcb_atom_t atom) const;
    QByteArray edid(std::uint32_t output) const;
    std::optional<ScreenImage> grab(const QRectF& frame) const;

    xcb_connection_t* const m_connection;
    const xcb_window_t m_root;
    const xcb_atom_t m_edidAtom;
    const ZPixmapDecoder::Format m_format;
    ChangeCoalescer m_coalescer;
    ScreenChangeSignals m_signals;
};

} // namespace lv::platform
