#pragma once

#include "common/core/LVNotification.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace lv::platform {
class SingleInstance;
class TrayIcon;
} // namespace lv::platform

// The application's side of the desktop session: one running copy per session, the main window shown
// again on request (a later launch, the tray), and the tray's menu. The application keeps running,
// and keeps driving the tablet, with its window closed.
class AppDelegate : public QObject, public LVObserver {
    Q_OBJECT
public:
    // `quit` ends the application. The services outlive the delegate.
    AppDelegate(lv::platform::SingleInstance& instance, lv::platform::TrayIcon& tray, std::function<void()> quit);

    // Claims the session before anything else starts. None: this process runs. A status: the process
    // ends with it at once (0 after the running copy was asked to show its window).
    std::optional<int> claimSession();
    // Puts the tray icon in place and shows the main window, unless the launch came from the session's
    // autostart.
    void applicationDidFinishLaunching(bool autostart);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    // Shows the main window in front of the others (a later launch, the tray's "Show").
    void reopen();

    // The main window, handed over by its controller.
    QPointer<QWidget> mWindow;

private:
    void installTray();

    lv::platform::SingleInstance& m_instance;
    lv::platform::TrayIcon& m_tray;
    std::function<void()> m_quit;
    bool m_languageObserved = false;
};
