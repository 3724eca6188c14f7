#pragma once

#include <QString>

#include <functional>
#include <memory>

class QCoreApplication;

namespace lv::platform {

// Decides, before any QGuiApplication exists, whether the Qt platform plugin will find a display, so
// the program can say so and exit instead of letting Qt abort.
class DisplayProbe {
public:
    // What the decision reads from the process.
    struct Environment {
        // QT_QPA_PLATFORM, or the -platform argument, which overrides it.
        QString platform = {};
        QString display = {};
        QString waylandDisplay = {};
        QString runtimeDir = {};
    };

    // A connection the probe opened to an X server, closed when the object goes; empty when the server
    // did not answer.
    class X11Connection {
    public:
        X11Connection() = default;
        explicit X11Connection(std::function<void()> close) : m_close(std::move(close)) {}
        ~X11Connection();
        X11Connection(X11Connection&& other) noexcept;
        X11Connection& operator=(X11Connection&& other) noexcept;
        X11Connection(const X11Connection&) = delete;
        X11Connection& operator=(const X11Connection&) = delete;

        bool isOpen() const { return static_cast<bool>(m_close); }
        void close();

    private:
        std::function<void()> m_close;
    };

    // The checks that reach outside the process, injected so the decision itself is testable.
    struct Checks {
        std::function<X11Connection(const QString& display)> connectX11;
        std::function<bool(const QString& path)> socketExists;
    };

    enum class Outcome {
        PlatformChosen, // an explicit platform is left to Qt
        X11,
        Wayland,
        None,
    };

    struct Result {
        Outcome outcome;
        // Open with Outcome::X11 only.
        X11Connection connection = {};
    };

    static Result probe(const Environment& environment, const Checks& checks);
    // The Wayland socket that WAYLAND_DISPLAY names, or an empty path when it names none.
    static QString waylandSocketPath(const QString& waylandDisplay, const QString& runtimeDir);

    // Probes, then has `make` build the application object for the outcome, and closes the probe's
    // connection only once that object, and with it Qt's own connection, exists. An X server started
    // without -noreset resets when its last client leaves; a probe that let go first would leave Qt to
    // connect in the middle of that reset, which fails and aborts the program.
    static std::unique_ptr<QCoreApplication> openApplication(
        const Environment& environment, const Checks& checks,
        const std::function<std::unique_ptr<QCoreApplication>(Outcome)>& make);

    static Environment processEnvironment(int argc, const char* const* argv);
    static Checks systemChecks();
};

} // namespace lv::platform
