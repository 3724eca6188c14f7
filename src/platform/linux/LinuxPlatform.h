#pragma once

#include <QString>

#include "platform/Services.h"
#include "platform/linux/DBusDistributedNotifier.h"
#include "platform/linux/DesktopPointerEventSink.h"
#include "platform/linux/GioWorkspace.h"
#include "platform/linux/LinuxHid.h"
#include "platform/linux/LinuxPermissions.h"
#include "platform/linux/LoggingToast.h"
#include "platform/linux/QtAppChooser.h"
#include "platform/linux/QSettingsUserDefaults.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/SteadyClock.h"
#include "platform/linux/XdgSettingsPaths.h"

#include <memory>

namespace lv::platform {

// The real backends of every platform service, installed for this object's lifetime and replaced by
// the previous set on destruction. Created on the main thread once the QApplication exists.
class LinuxPlatform {
public:
    // `dataFolder` is the application's bundle folder; its help pages explain device access.
    explicit LinuxPlatform(const QString& dataFolder);
    ~LinuxPlatform();
    LinuxPlatform(const LinuxPlatform&) = delete;
    LinuxPlatform& operator=(const LinuxPlatform&) = delete;

private:
    SteadyClock m_clock;
    QtScheduler m_scheduler;
    XdgSettingsPaths m_paths;
    QSettingsUserDefaults m_userDefaults;
    DBusDistributedNotifier m_distributedNotifier;
    // RandR on X11, Qt's screens elsewhere.
    std::unique_ptr<Displays> m_displays;
    GioWorkspace m_workspace;
    QtAppChooser m_appChooser;
    LinuxHid m_hid{m_scheduler.mainQueue()};
    LinuxPermissions m_permissions;
    DesktopPointerEventSink m_eventSink;
    LoggingToast m_toast;
    Services::Set m_previous;
};

} // namespace lv::platform
