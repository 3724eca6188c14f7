#pragma once

namespace lv::platform {

class Clock;
class Scheduler;
class UserDefaults;
class SettingsPaths;
class DistributedNotifier;
class Displays;
class Workspace;
class AppChooser;
class Hid;
class Permissions;
class EventSink;
class Toast;
class HttpClient;
class Dialogs;
class SystemLanguages;
class HostInfo;

// The platform services in use. The application installs the Linux backends at start-up; tests
// install the fakes (FakePlatform). Asking for a service that was never installed is a programming
// error and stops the process with a message naming it.
class Services {
public:
    struct Set {
        Clock* clock = nullptr;
        Scheduler* scheduler = nullptr;
        UserDefaults* userDefaults = nullptr;
        SettingsPaths* settingsPaths = nullptr;
        DistributedNotifier* distributedNotifier = nullptr;
        Displays* displays = nullptr;
        Workspace* workspace = nullptr;
        AppChooser* appChooser = nullptr;
        Hid* hid = nullptr;
        Permissions* permissions = nullptr;
        EventSink* eventSink = nullptr;
        Toast* toast = nullptr;
        HttpClient* http = nullptr;
        Dialogs* dialogs = nullptr;
        SystemLanguages* systemLanguages = nullptr;
        HostInfo* hostInfo = nullptr;
    };

    // Installs a set and returns the one it replaces.
    static Set install(const Set& set);
    static const Set& installed();

    static Clock& clock();
    static Scheduler& scheduler();
    static UserDefaults& userDefaults();
    static SettingsPaths& settingsPaths();
    static DistributedNotifier& distributedNotifier();
    static Displays& displays();
    static Workspace& workspace();
    static AppChooser& appChooser();
    static Hid& hid();
    static Permissions& permissions();
    static EventSink& eventSink();
    static Toast& toast();
    static HttpClient& http();
    static Dialogs& dialogs();
    static SystemLanguages& systemLanguages();
    static HostInfo& hostInfo();
};

} // namespace lv::platform
