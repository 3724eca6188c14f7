/*
 * Decides which display, if any, Qt will be able to reach. ProcessEnvironment reads the variables
 * and the -platform argument, systemChecks supplies the real X connection and socket tests, and
 * probe applies them in a fixed order. OpenApplication wraps probe so that an X connection opened
 * while probing stays open until the application object exists. An X11Connection holds only a
 * close callback, and it counts as open while that callback is set.
 */
#include "linux/DisplayProbe.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstring>
#include <utility>

namespace lv::platform {
namespace {

DisplayProbe::X11Connection connectX11(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect hands back a connection object even on failure; it must be released either way.
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return {};
    }
    // The xcb connection lives only inside the close callback, which is the one handle kept on it.
    return DisplayProbe::X11Connection([connection] { xcb_disconnect(connection); });
}

bool socketExists(const QString& path)
{
    struct stat status {};
    return ::stat(path.toLocal8Bit().constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

DisplayProbe::X11Connection::~X11Connection() { close(); }

// The moved-from object loses its callback, so only one of the two objects ever disconnects.
DisplayProbe::X11Connection::X11Connection(X11Connection&& other) noexcept
    : m_close(std::exchange(other.m_close, nullptr))
{
}

DisplayProbe::X11Connection& DisplayProbe::X11Connection::operator=(X11Connection&& other) noexcept
{
    if (this != &other) {
        close();
        m_close = std::exchange(other.m_close, nullptr);
    }
    return *this;
}

void DisplayProbe::X11Connection::close()
{
    // The callback is cleared before it is called, so a second close, or the destructor after an
    // explicit close, does nothing.
    if (const std::function<void()> closing = std::exchange(m_close, nullptr))
        closing();
}

DisplayProbe::Result DisplayProbe::probe(const Environment& environment, const Checks& checks)
{
    // An explicit platform ends the probe at once, and no connection or socket is tried.
    if (!environment.platform.isEmpty())
        return {.outcome = Outcome::PlatformChosen};
    // X11 is tried first. So when both DISPLAY and WAYLAND_DISPLAY are set and the X server
    // answers, the outcome is X11. A server that does not answer falls through to the Wayland
    // check.
    if (!environment.display.isEmpty()) {
        X11Connection connection = checks.connectX11(environment.display);
        if (connection.isOpen())
            return {.outcome = Outcome::X11, .connection = std::move(connection)};
    }
    const QString socket = waylandSocketPath(environment.waylandDisplay, environment.runtimeDir);
    // Only the socket's existence is checked; no Wayland connection is made.
    if (!socket.isEmpty() && checks.socketExists(socket))
        return {.outcome = Outcome::Wayland};
    return {.outcome = Outcome::None};
}

std::unique_ptr<QCoreApplication> DisplayProbe::openApplication(
    const Environment& environment, const Checks& checks,
    const std::function<std::unique_ptr<QCoreApplication>(Outcome)>& make)
{
    Result probed = probe(environment, checks);
    std::unique_ptr<QCoreApplication> application = make(probed.outcome);
    // The probe's connection is closed explicitly, right after make returns.
    probed.connection.close();
    return application;
}

QString DisplayProbe::waylandSocketPath(const QString& waylandDisplay, const QString& runtimeDir)
{
    if (waylandDisplay.isEmpty())
        return {};
    if (waylandDisplay.startsWith(QLatin1Char('/')))
        return waylandDisplay;
    // A relative name means nothing without the runtime folder; the Wayland client library refuses it too.
    if (runtimeDir.isEmpty())
        return {};
    // For example, "wayland-0" with the runtime folder "/run/user/1000" gives
    // "/run/user/1000/wayland-0".
    return runtimeDir + QLatin1Char('/') + waylandDisplay;
}

DisplayProbe::Environment DisplayProbe::processEnvironment(int argc, const char* const* argv)
{
    Environment environment{
        .platform = qEnvironmentVariable("QT_QPA_PLATFORM"),
        .display = qEnvironmentVariable("DISPLAY"),
        .waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY"),
        .runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR"),
    };
    // Qt takes "-platform name" and "--platform name" before the environment.
    for (int i = 1; i + 1 < argc; ++i) {
        // A later pair overrides an earlier one. A -platform given as the last argument has no
        // value and is ignored, because the loop stops before it.
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            environment.platform = QString::fromLocal8Bit(argv[i + 1]);
    }
    return environment;
}

DisplayProbe::Checks DisplayProbe::systemChecks() { return {.connectX11 = connectX11, .socketExists = socketExists}; }

} // namespace lv::platform
