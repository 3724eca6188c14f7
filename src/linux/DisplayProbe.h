#pragma once

#include <QString>

#include <functional>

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

    // The checks that reach outside the process, injected so the decision itself is testable.
    struct Checks {
        std::function<bool(const QString& display)> x11ServerAnswers;
        std::function<bool(const QString& path)> socketExists;
    };

    enum class Outcome {
        PlatformChosen, // an explicit platform is left to Qt
        X11,
        Wayland,
        None,
    };

    static Outcome probe(const Environment& environment, const Checks& checks);
    // The Wayland socket that WAYLAND_DISPLAY names, or an empty path when it names none.
    static QString waylandSocketPath(const QString& waylandDisplay, const QString& runtimeDir);

    static Environment processEnvironment(int argc, const char* const* argv);
    static Checks systemChecks();
};

} // namespace lv::platform
