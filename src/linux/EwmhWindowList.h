#pragma once

#include "linux/WindowList.h"

#include <xcb/xcb_ewmh.h>

#include <memory>

namespace lv::platform {

// The window list of an X11 window manager that follows EWMH: _NET_ACTIVE_WINDOW for the focus,
// _NET_WM_PID and WM_CLASS for the owner, _NET_CLIENT_LIST_STACKING and an activation request to
// bring a process's window forward.
class EwmhWindowList final : public WindowList {
public:
    // None when the EWMH atoms cannot be had. The connection stays owned by the caller and must
    // outlive the object.
    static std::unique_ptr<EwmhWindowList> create(xcb_connection_t* connection);
    ~EwmhWindowList() override;
    EwmhWindowList(const EwmhWindowList&) = delete;
    EwmhWindowList& operator=(const EwmhWindowList&) = delete;

    std::optional<WindowOwner> activeWindow() const override;
    bool activateWindowOf(qint64 pid) override;

private:
    EwmhWindowList() = default;

    qint64 pidOf(xcb_window_t window) const;
    WindowOwner ownerOf(xcb_window_t window) const;

    xcb_ewmh_connection_t m_ewmh{};
};

} // namespace lv::platform
