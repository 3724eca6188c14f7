/*
 * Tests the startup display check, which settles on an explicitly chosen Qt platform, a live X11
 * server, a Wayland socket or nothing. The decision cases give DisplayProbe::probe an Environment
 * and fake Checks: connectX11 records every display it is asked for and answers only for one
 * chosen display, and socketExists matches only one path. The opening cases log, in order, each
 * connect attempt, the making of the application and the closing of the probe's connection, all
 * driven through openApplication. Further tests cover how X11Connection behaves when moved or
 * closed, how the platform is read from arguments and QT_QPA_PLATFORM, and the real systemChecks.
 */
#include "linux/DisplayProbe.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using lv::platform::DisplayProbe;
using Outcome = DisplayProbe::Outcome;

namespace {

// One decision scenario: the environment given to probe, which fake X server and Wayland socket
// exist, and the outcome expected. An empty answeringDisplay or existingSocket means that none
// exists.
struct ProbeCase {
    std::string name;
    DisplayProbe::Environment environment;
    QString answeringDisplay; // the one X server that answers, if any
    QString existingSocket;   // the one Wayland socket that exists, if any
    Outcome expected;
};

// Keeps the generated test names readable.
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

// An empty fixture. Each ProbeCase runs Decides once, under the name the lambda at the
// instantiation returns.
class DisplayProbeDecision : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(DisplayProbeDecision, Decides)
{
    const ProbeCase& c = GetParam();
    // Every display string passed to connectX11, so the test can prove that an empty DISPLAY was
    // never probed.
    std::vector<QString> probedDisplays;
    const DisplayProbe::Checks checks{
        .connectX11 =
            [&](const QString& display) {
                probedDisplays.push_back(display);
                // The isEmpty guard keeps an empty answeringDisplay from matching an empty display
                // string. A default X11Connection is closed, so probe sees no server.
                if (c.answeringDisplay.isEmpty() || display != c.answeringDisplay)
                    return DisplayProbe::X11Connection();
                // A connection built with a close action reports itself open; the empty action
                // makes closing it do nothing.
                return DisplayProbe::X11Connection([] {});
            },
        .socketExists = [&](const QString& path) { return !c.existingSocket.isEmpty() && path == c.existingSocket; },
    };

    const DisplayProbe::Result result = DisplayProbe::probe(c.environment, checks);
    EXPECT_EQ(result.outcome, c.expected);
    // Only a server that answered leaves a connection to hold.
    EXPECT_EQ(result.connection.isOpen(), c.expected == Outcome::X11);
    // An unset DISPLAY is never handed to xcb, which would read the variable itself.
    if (c.environment.display.isEmpty()) {
        EXPECT_TRUE(probedDisplays.empty());
    }
}

// The cases fix the precedence. A set platform wins even over a display. X11 wins over Wayland
// when both are live. A relative WAYLAND_DISPLAY is joined to runtimeDir with "/", so "wayland-0"
// with no runtimeDir gives None even though a socket named "wayland-0" exists. An absolute one
// such as "/tmp/wl-7" is used as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayProbeDecision,
    ::testing::Values(
        ProbeCase{"ExplicitPlatformWithoutDisplay", {.platform = "offscreen"}, {}, {}, Outcome::PlatformChosen},
        ProbeCase{"ExplicitXcbWithDeadDisplayIsLeftToQt",
                  {.platform = "xcb", .display = ":9"},
                  {},
                  {},
                  Outcome::PlatformChosen},
        ProbeCase{"NothingSet", {}, {}, {}, Outcome::None},
        ProbeCase{"X11Answers", {.display = ":0"}, ":0", {}, Outcome::X11},
        ProbeCase{"X11Silent", {.display = ":0"}, {}, {}, Outcome::None},
        ProbeCase{"WaylandUnderRuntimeDir",
                  {.waylandDisplay = "wayland-0", .runtimeDir = "/run/user/1000"},
                  {},
                  "/run/user/1000/wayland-0",
                  Outcome::Wayland},
        ProbeCase{"WaylandRelativeWithoutRuntimeDir", {.waylandDisplay = "wayland-0"}, {}, "wayland-0", Outcome::None},
        ProbeCase{
            "WaylandAbsoluteWithoutRuntimeDir", {.waylandDisplay = "/tmp/wl-7"}, {}, "/tmp/wl-7", Outcome::Wayland},
        ProbeCase{"WaylandSocketMissing",
                  {.waylandDisplay = "wayland-1", .runtimeDir = "/run/user/1000"},
                  {},
                  "/run/user/1000/wayland-0",
                  Outcome::None},
        ProbeCase{"DeadX11ButLiveWayland",
                  {.display = ":1", .waylandDisplay = "wayland-0", .runtimeDir = "/run/user/1000"},
                  {},
                  "/run/user/1000/wayland-0",
                  Outcome::Wayland},
        ProbeCase{"BothLivePrefersX11",
                  {.display = ":1", .waylandDisplay = "wayland-0", .runtimeDir = "/run/user/1000"},
                  ":1",
                  "/run/user/1000/wayland-0",
                  Outcome::X11}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return info.param.name; });

// What happened, in order, around the making of the application object.
struct OpeningCase {
    std::string name;
    DisplayProbe::Environment environment;
    // Whether the fake connectX11 gives an open connection for any display asked for.
    bool serverAnswers;
    // The events expected, in the order they must happen.
    std::vector<std::string> expected;
};

void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }

class DisplayProbeOpening : public ::testing::TestWithParam<OpeningCase> {};

// An X server started without -noreset resets when its last client leaves; Qt connecting during that
// reset aborts. The probe's connection must therefore outlive the making of the application object.
TEST_P(DisplayProbeOpening, ClosesTheProbesConnectionOnlyOnceTheApplicationExists)
{
    const OpeningCase& c = GetParam();
    std::vector<std::string> events;
    const DisplayProbe::Checks checks{
        .connectX11 =
            [&](const QString& display) {
                // Each connect attempt is logged with its display, so the PlatformChosen case can
                // show that no connection was tried.
                events.push_back("connect " + display.toStdString());
                if (!c.serverAnswers)
                    return DisplayProbe::X11Connection();
                // The close action logs "probe closes", so its place in events shows whether the
                // connection closed before or after the application was made.
                return DisplayProbe::X11Connection([&events] { events.emplace_back("probe closes"); });
            },
        .socketExists = [](const QString&) { return true; },
    };
    // The factory that openApplication calls with the outcome it settled on. It logs which outcome
    // it was given and returns a null pointer, so no QCoreApplication is ever built.
    const auto make = [&](Outcome outcome) {
        events.push_back(outcome == Outcome::X11 ? "application for X11" : "application for another outcome");
        return std::unique_ptr<QCoreApplication>();
    };

    // The returned pointer is expected to be null, matching what make returned.
    EXPECT_EQ(DisplayProbe::openApplication(c.environment, checks, make), nullptr);
    EXPECT_EQ(events, c.expected);
}

// X11Answers requires "probe closes" only after "application for X11". PlatformChosen logs no
// connect at all, even though a server would answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayProbeOpening,
    ::testing::Values(
        OpeningCase{"X11Answers", {.display = ":0"}, true, {"connect :0", "application for X11", "probe closes"}},
        OpeningCase{"X11SilentWaylandLive",
                    {.display = ":0", .waylandDisplay = "/tmp/wl-0"},
                    false,
                    {"connect :0", "application for another outcome"}},
        OpeningCase{"PlatformChosen", {.platform = "xcb", .display = ":0"}, true, {"application for another outcome"}}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return info.param.name; });

// An X11Connection runs its close action exactly once: on close, on being overwritten by a move,
// or on destruction. It never runs the action after the action has been handed away by a move.
TEST(DisplayProbe, ConnectionClosesOnceWhereverItIsMoved)
{
    int firstClosed = 0;
    int secondClosed = 0;
    {
        DisplayProbe::X11Connection first([&] { ++firstClosed; });
        // Moving takes over first's close action and leaves first closed.
        DisplayProbe::X11Connection moved(std::move(first));
        EXPECT_FALSE(first.isOpen()); // NOLINT(bugprone-use-after-move): the moved-from state is the point
        EXPECT_TRUE(moved.isOpen());
        DisplayProbe::X11Connection second([&] { ++secondClosed; });
        // Taking over another connection closes the one held before.
        second = std::move(moved);
        // Trace: the move assignment ran second's own action once, while first's action, now held
        // by second, has not run yet.
        EXPECT_EQ(secondClosed, 1);
        EXPECT_EQ(firstClosed, 0);
        // Closing runs the action that came from first.
        second.close();
        EXPECT_EQ(firstClosed, 1);
        EXPECT_FALSE(second.isOpen());
    }
    // Leaving the scope destroys three closed connections, and no count rises: the destructor runs
    // nothing that has already been closed or handed away.
    EXPECT_EQ(firstClosed, 1);
    EXPECT_EQ(secondClosed, 1);
}

TEST(DisplayProbe, PlatformArgumentOverridesTheEnvironment)
{
    // The environment variable is process-wide and is unset at the end, so later tests do not see
    // it. The EXPECTs do not stop the test, so the unset still runs.
    qputenv("QT_QPA_PLATFORM", "xcb");
    const char* const withArgument[] = {"lorvan-tablet", "-platform", "offscreen"};
    // "-platform offscreen" overrides the environment's "xcb".
    EXPECT_EQ(DisplayProbe::processEnvironment(3, withArgument).platform, "offscreen");
    const char* const doubleDash[] = {"lorvan-tablet", "--platform", "minimal", "--verbose"};
    // The double-dash spelling is taken too, and the argument after the name is ignored.
    EXPECT_EQ(DisplayProbe::processEnvironment(4, doubleDash).platform, "minimal");
    // A trailing "-platform" without a name is not an argument Qt would take.
    const char* const dangling[] = {"lorvan-tablet", "-platform"};
    EXPECT_EQ(DisplayProbe::processEnvironment(2, dangling).platform, "xcb");
    qunsetenv("QT_QPA_PLATFORM");
    // With neither an argument nor the variable, the platform is empty.
    EXPECT_EQ(DisplayProbe::processEnvironment(2, dangling).platform, "");
}

TEST(DisplayProbe, SocketCheckTakesOnlySockets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socketPath = dir.path() + "/wayland-0";
    const QString filePath = dir.path() + "/plain";

    // A real AF_UNIX socket bound to a path creates a socket node in the filesystem, which is what
    // the system check must recognise.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = socketPath.toLocal8Bit();
    // sun_path has a fixed size, and address{} zero-filled it. The strict "<" leaves at least one
    // zero byte after the copied path to end it.
    ASSERT_LT(std::size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), std::size_t(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    QFile plain(filePath);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    // The real checks that touch the filesystem and X.
    const DisplayProbe::Checks checks = DisplayProbe::systemChecks();
    EXPECT_TRUE(checks.socketExists(socketPath));
    // A plain file and a missing path are both refused, so only a socket node counts.
    EXPECT_FALSE(checks.socketExists(filePath));
    EXPECT_FALSE(checks.socketExists(dir.path() + "/missing"));
    // Trace: runtimeDir is the temporary folder, which joined with "wayland-0" gives socketPath,
    // the bound socket, so the outcome is Wayland.
    EXPECT_EQ(DisplayProbe::probe({.waylandDisplay = "wayland-0", .runtimeDir = dir.path()}, checks).outcome,
              Outcome::Wayland);
    ::close(fd);
}

TEST(DisplayProbe, X11CheckRefusesADisplayWithoutServer)
{
    // Neither a display number with no server listening nor a string that is no display name may
    // give an open connection.
    EXPECT_FALSE(DisplayProbe::systemChecks().connectX11(":4711").isOpen());
    EXPECT_FALSE(DisplayProbe::systemChecks().connectX11("not a display").isOpen());
}

} // namespace
