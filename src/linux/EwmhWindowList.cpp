/*
 * Answers window questions from EWMH properties through xcb-ewmh, with each request's reply
 * awaited at once. create interns the atoms and gives none on failure. activeWindow reads
 * _NET_ACTIVE_WINDOW and describes its owner through _NET_WM_PID and WM_CLASS. activateWindowOf
 * searches the stacking list for the process and sends an activation message. X errors are logged
 * at debug level and freed by dropError. A non-null m_ewmh.connection tells the destructor that
 * the atoms were set up and must be wiped.
 */
#include "linux/EwmhWindowList.h"

#include "linux/LinuxLog.h"

#include <QString>

#include <cstdlib>
#include <cstring>

namespace lv::platform {
namespace {

// Every request addresses the connection's first screen.
constexpr int screenNumber = 0;
// WM_CLASS holds two short names; anything longer is cut.
constexpr std::uint32_t wmClassReadLength = 1024 / 4;

void dropError(xcb_generic_error_t* error)
{
    if (error) {
        qCDebug(lvLinux, "X error %d while reading the window list", int(error->error_code));
        // xcb hands out error replies malloc'd, so they are freed with std::free; a null error is
        // skipped.
        std::free(error);
    }
}

} // namespace

std::unique_ptr<EwmhWindowList> EwmhWindowList::create(xcb_connection_t* connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    std::unique_ptr<EwmhWindowList> list(new EwmhWindowList);
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection, &list->m_ewmh);
    xcb_generic_error_t* error = nullptr;
    if (!xcb_ewmh_init_atoms_replies(&list->m_ewmh, cookies, &error)) {
        dropError(error);
        qCWarning(lvLinux, "the EWMH atoms could not be had; the frontmost application is unknown");
        // The replies call frees what it allocated when it fails.
        list->m_ewmh = {};
        return nullptr;
    }
    return list;
}

EwmhWindowList::~EwmhWindowList()
{
    if (m_ewmh.connection)
        xcb_ewmh_connection_wipe(&m_ewmh);
}

std::optional<WindowOwner> EwmhWindowList::activeWindow() const
{
    // The xcb-ewmh calls take a non-const pointer even for a read.
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&m_ewmh);
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_ewmh_get_active_window_reply(ewmh, xcb_ewmh_get_active_window(ewmh, screenNumber), &window, &error)) {
        dropError(error);
        return std::nullopt;
    }
    // A window manager with nothing focused reports XCB_WINDOW_NONE, which is no window and so
    // gives none.
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return ownerOf(window);
}

bool EwmhWindowList::activateWindowOf(qint64 pid)
{
    xcb_ewmh_get_windows_reply_t clients{};
    xcb_generic_error_t* error = nullptr;
    if (!xcb_ewmh_get_client_list_stacking_reply(&m_ewmh, xcb_ewmh_get_client_list_stacking(&m_ewmh, screenNumber),
                                                 &clients, &error)) {
        dropError(error);
        qCWarning(lvLinux, "activating process %lld: the window manager publishes no window list",
                  static_cast<long long>(pid));
        return false;
    }
    // The list runs from the bottom of the stack to the top: the topmost window of the process wins.
    xcb_window_t target = XCB_WINDOW_NONE;
    // Counting i down from windows_len and indexing i - 1 never underflows the unsigned index; the
    // loop stops at the first match. A window without _NET_WM_PID reports pid 0.
    for (std::uint32_t i = clients.windows_len; i > 0 && target == XCB_WINDOW_NONE; --i) {
        if (pidOf(clients.windows[i - 1]) == pid)
            target = clients.windows[i - 1];
    }
    // Frees the reply's window array before either return.
    xcb_ewmh_get_windows_reply_wipe(&clients);
    if (target == XCB_WINDOW_NONE)
        return false;
    // As a pager would ask: window managers honour that even when another application has the focus.
    xcb_ewmh_request_change_active_window(&m_ewmh, screenNumber, target, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    // The activation message is only queued, and no reply follows, so it is flushed to reach the
    // server now.
    xcb_flush(m_ewmh.connection);
    return true;
}

qint64 EwmhWindowList::pidOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&m_ewmh);
    std::uint32_t pid = 0;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_ewmh_get_wm_pid_reply(ewmh, xcb_ewmh_get_wm_pid(ewmh, window), &pid, &error)) {
        dropError(error);
        // 0 stands for a window whose pid cannot be read.
        return 0;
    }
    return pid;
}

WindowOwner EwmhWindowList::ownerOf(xcb_window_t window) const
{
    WindowOwner owner;
    owner.pid = pidOf(window);
    xcb_connection_t* connection = m_ewmh.connection;
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, wmClassReadLength),
        &error);
    // The error is dropped before the null check, so it is freed whether or not a reply came.
    dropError(error);
    if (!reply)
        return owner;
    const int length = xcb_get_property_value_length(reply);
    // Only 8-bit data is read as text; any other format leaves both names empty.
    if (reply->format == 8 && length > 0) {
        // "instance\0class\0"; either part may be missing or unterminated.
        const char* value = static_cast<const char*>(xcb_get_property_value(reply));
        const void* end = std::memchr(value, '\0', std::size_t(length));
        // For "xterm\0XTerm\0", length is 12 and the first NUL is at 5, so the instance is
        // "xterm". Since 6 < 12, the remaining 6 bytes give the class "XTerm". Without any NUL,
        // the instance takes all bytes and the class stays empty.
        const int instanceLength = end ? int(static_cast<const char*>(end) - value) : length;
        owner.instanceName = QString::fromLocal8Bit(value, instanceLength);
        if (instanceLength + 1 < length) {
            const char* rest = value + instanceLength + 1;
            const int restLength = length - instanceLength - 1;
            const void* restEnd = std::memchr(rest, '\0', std::size_t(restLength));
            owner.className =
                QString::fromLocal8Bit(rest, restEnd ? int(static_cast<const char*>(restEnd) - rest) : restLength);
        }
    }
    // The reply is malloc'd by xcb.
    std::free(reply);
    return owner;
}

} // namespace lv::platform
