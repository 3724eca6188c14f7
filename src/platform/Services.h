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
class ToolkitTranslations;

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
        ToolkitTranslations* toolkitTranslations = nullptr;
    };

    // Installs a set and returns the one it replaces.
    static Set install(const Set& set);
    static const Set& installed();

    static Clock& clock();
    // Asked for by every input report, so answered here.
    static Scheduler& scheduler() { return required(s_installed.scheduler, "scheduler"); }
    static UserDefaults& userDefaults();
    static SettingsPaths& settingsPaths();
    static DistributedNotifier& distributedNotifier();
    static Displays& displays();
    static Workspace& workspace();
    static AppChooser& appChooser();
    static Hid& hid();
    static Permissions& permissions();
    static EventSink& eventSink() { return required(s_installed.eventSink, "eventSink"); }
    static Toast& toast();
    static HttpClient& http();
    static Dialogs& dialogs();
    static SystemLanguages& systemLanguages();
    static HostInfo& hostInfo();
    static ToolkitTranslations& toolkitTranslations();

private:
    template <class T>
    static T& required(T* service, const char* name)
    {
        if (!service)
            missing(name);
        return *service;
    }
    [[noreturn]] static void missing(const char* name);

    static Set s_installed;
};

// Constant-initialised, so it is there before any other static object asks for a service.
inline constinit Services::Set Services::s_installed{};

} // namespace lv::platform
