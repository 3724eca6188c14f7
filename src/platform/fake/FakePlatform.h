/*
 * Owns one of each fake platform service by value and hands each out by reference, so a test
 * scripts and inspects the very objects that are installed. The constructor makes them all the
 * current services and the destructor puts back whatever was current before. The members are
 * destroyed only after that, so the services never point at a fake that is gone.
 */
#pragma once

#include "platform/Services.h"
#include "platform/fake/FakeAppChooser.h"
#include "platform/fake/FakeDialogs.h"
#include "platform/fake/FakeDisplays.h"
#include "platform/fake/FakeDistributedNotifier.h"
#include "platform/fake/FakeHid.h"
#include "platform/fake/FakeHttpClient.h"
#include "platform/fake/FakePermissions.h"
#include "platform/fake/FakeWorkspace.h"
#include "platform/fake/FixedHostInfo.h"
#include "platform/fake/FixedSystemLanguages.h"
#include "platform/fake/MemoryUserDefaults.h"
#include "platform/fake/RecordingEventSink.h"
#include "platform/fake/RecordingToast.h"
#include "platform/fake/RecordingToolkitTranslations.h"
#include "platform/fake/TemporarySettingsPaths.h"
#include "platform/fake/VirtualScheduler.h"

namespace lv::platform {

// The fakes of every platform service, installed for this object's lifetime: virtual time, defaults in
// memory, settings paths in a temporary folder, scripted displays, applications, chooser, HID
// interfaces, HTTP answers and dialogs, and a computer the test describes. The set installed before is restored on
// destruction, so platforms nest.
class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();
    // No copies: a copy would own fakes nobody installed, and its destructor would reinstall the
    // previous set a second time.
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    VirtualScheduler& scheduler() { return m_scheduler; }
    MemoryUserDefaults& userDefaults() { return m_userDefaults; }
    TemporarySettingsPaths& paths() { return m_paths; }
    FakeDistributedNotifier& distributedNotifier() { return m_distributedNotifier; }
    FakeDisplays& displays() { return m_displays; }
    FakeWorkspace& workspace() { return m_workspace; }
    FakeAppChooser& appChooser() { return m_appChooser; }
    FakeHid& hid() { return m_hid; }
    FakePermissions& permissions() { return m_permissions; }
    RecordingEventSink& eventSink() { return m_eventSink; }
    RecordingToast& toast() { return m_toast; }
    FakeHttpClient& http() { return m_http; }
    FakeDialogs& dialogs() { return m_dialogs; }
    FixedSystemLanguages& systemLanguages() { return m_systemLanguages; }
    FixedHostInfo& hostInfo() { return m_hostInfo; }
    RecordingToolkitTranslations& toolkitTranslations() { return m_toolkitTranslations; }

private:
    // Declared first because members are built in declaration order, and the displays and HID
    // fakes below take its main queue when they are constructed.
    VirtualScheduler m_scheduler;
    MemoryUserDefaults m_userDefaults;
    TemporarySettingsPaths m_paths;
    FakeDistributedNotifier m_distributedNotifier;
    FakeDisplays m_displays{m_scheduler.mainQueue()};
    FakeWorkspace m_workspace;
    FakeAppChooser m_appChooser;
    FakeHid m_hid{m_scheduler.mainQueue()};
    FakePermissions m_permissions;
    RecordingEventSink m_eventSink;
    RecordingToast m_toast;
    FakeHttpClient m_http;
    FakeDialogs m_dialogs;
    FixedSystemLanguages m_systemLanguages;
    FixedHostInfo m_hostInfo;
    RecordingToolkitTranslations m_toolkitTranslations;
    // Filled in the constructor body, once every fake above exists.
    Services::Set m_previous;
};

} // namespace lv::platform
