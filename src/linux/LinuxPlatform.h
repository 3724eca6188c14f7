#pragma once

#include <QString>

#include "linux/DBusDistributedNotifier.h"
#include "linux/DesktopEventSink.h"
#include "linux/FollowedDisplays.h"
#include "linux/GioWorkspace.h"
#include "linux/IniFileUserDefaults.h"
#include "linux/LinuxHid.h"
#include "linux/LinuxHostInfo.h"
#include "linux/LinuxPermissions.h"
#include "linux/LoggedPostingPermissions.h"
#include "linux/LoggingToast.h"
#include "linux/QtDialogs.h"
#include "linux/QtHttpClient.h"
#include "linux/QtScheduler.h"
#include "linux/QtSystemLanguages.h"
#include "linux/QtToolkitTranslations.h"
#include "linux/SteadyClock.h"
#include "linux/UdevHidrawSystem.h"
#include "linux/UinputEventSink.h"
#include "linux/XdgSettingsPaths.h"
#include "platform/LoggingEventSink.h"
#include "platform/Services.h"

#include <memory>

namespace lv::platform {

// The real backends of every platform service, installed for this object's lifetime and replaced by
// the previous set on destruction. Created on the main thread once the application object exists.
//
// Events go to the virtual input devices, the virtual pen over the displays' extent as it changes. On
// the desktop they are made as soon as /dev/uinput can be written, also after start; in the
// simulation modes, when they cannot be made at start, each event is written as a line on standard
// output instead (LoggingEventSink), and one warning says why.
class LinuxPlatform {
public:
    enum class Mode {
        // A desktop session: its displays, windows and pointer. Needs a QApplication.
        Desktop,
        // A desktop session driven by the simulated tablet. When events can only be logged, posting
        // still counts as allowed, so the simulated road shows in the log.
        Simulation,
        // The simulated tablet with no window system (a QCoreApplication): one fixed 1920 x 1080
        // display, no window list and no X11 call at all, a chooser that declines, toasts in the log,
        // and every event logged, posting to the log allowed as in Simulation.
        HeadlessSimulation,
    };

    // `dataFolder` is the application's bundle folder; its help pages explain device access.
    explicit LinuxPlatform(const QString& dataFolder, Mode mode = Mode::Desktop);
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

    // Once the event loop has ended: no worker task runs any more, so the application can be torn down
    // while the services it was using still exist.
    void stopWorkers() { m_scheduler.stopWorkers(); }

private:
    SteadyClock m_clock;
    QtScheduler m_scheduler;
    XdgSettingsPaths m_paths;
    IniFileUserDefaults m_userDefaults;
    DBusDistributedNotifier m_distributedNotifier;
    // RandR on X11, Qt's screens elsewhere, a fixed display without a window system.
    std::unique_ptr<Displays> m_systemDisplays;
    // The virtual pen's extent follows the displays.
    FollowedDisplays m_displays;
    GioWorkspace m_workspace;
    std::unique_ptr<AppChooser> m_appChooser;
    LinuxHid m_hid;
    LinuxPermissions m_permissions;
    LoggedPostingPermissions m_loggedPostingPermissions{m_permissions};
    // The desktop session's virtual input devices, made once access is granted; in the simulation
    // modes the virtual input devices when they can be made at start, or else the log.
    std::unique_ptr<DesktopEventSink> m_desktopSink;
    std::unique_ptr<UinputEventSink> m_uinputSink;
    std::unique_ptr<LoggingEventSink> m_logSink;
    LoggingToast m_toast;
    QtHttpClient m_http;
    // Dialogs need widgets: none without a window system, where nothing asks the user anything.
    std::unique_ptr<QtDialogs> m_dialogs;
    QtSystemLanguages m_systemLanguages;
    LinuxHostInfo m_hostInfo;
    QtToolkitTranslations m_toolkitTranslations;
    Services::Set m_previous;
};

} // namespace lv::platform
