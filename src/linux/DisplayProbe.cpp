#include "linux/DisplayProbe.h"

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstring>

namespace lv::platform {
namespace {

bool x11ServerAnswers(const QString& display)
{
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect hands back a connection object even on failure; it must be released either way.
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool socketExists(const QString& path)
{
    struct stat status {};
    return ::stat(path.toLocal8Bit().constData(), &status) == 0 && S_ISSOCK(status.st_mode);
}

} // namespace

DisplayProbe::Outcome DisplayProbe::probe(const Environment& environment, const Checks& checks)
{
    if (!environment.platform.isEmpty())
        return Outcome::PlatformChosen;
    if (!environment.display.isEmpty() && checks.x11ServerAnswers(environment.display))
        return Outcome::X11;
    const QString socket = waylandSocketPath(environment.waylandDisplay, environment.runtimeDir);
    if (!socket.isEmpty() && checks.socketExists(socket))
        return Outcome::Wayland;
    return Outcome::None;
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
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            environment.platform = QString::fromLocal8Bit(argv[i + 1]);
    }
    return environment;
}

DisplayProbe::Checks DisplayProbe::systemChecks()
{
    return {.x11ServerAnswers = x11ServerAnswers, .socketExists = socketExists};
}

} // namespace lv::platform
