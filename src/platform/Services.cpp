#include "platform/Services.h"

#include <QtGlobal>

namespace lv::platform {
namespace {

Services::Set& current()
{
    static Services::Set set;
    return set;
}

template <class T>
T& require(T* service, const char* name)
{
    if (!service)
        qFatal("platform service %s used before one was installed", name);
    return *service;
}

} // namespace

Services::Set Services::install(const Set& set)
{
    Set previous = current();
    current() = set;
    return previous;
}

const Services::Set& Services::installed() { return current(); }

Clock& Services::clock() { return require(current().clock, "clock"); }
Scheduler& Services::scheduler() { return require(current().scheduler, "scheduler"); }
UserDefaults& Services::userDefaults() { return require(current().userDefaults, "userDefaults"); }
SettingsPaths& Services::settingsPaths() { return require(current().settingsPaths, "settingsPaths"); }
DistributedNotifier& Services::distributedNotifier()
{
    return require(current().distributedNotifier, "distributedNotifier");
}
Displays& Services::displays() { return require(current().displays, "displays"); }
Workspace& Services::workspace() { return require(current().workspace, "workspace"); }
AppChooser& Services::appChooser() { return require(current().appChooser, "appChooser"); }
Hid& Services::hid() { return require(current().hid, "hid"); }
Permissions& Services::permissions() { return require(current().permissions, "permissions"); }
EventSink& Services::eventSink() { return require(current().eventSink, "eventSink"); }
Toast& Services::toast() { return require(current().toast, "toast"); }
HttpClient& Services::http() { return require(current().http, "http"); }
Dialogs& Services::dialogs() { return require(current().dialogs, "dialogs"); }
SystemLanguages& Services::systemLanguages() { return require(current().systemLanguages, "systemLanguages"); }
HostInfo& Services::hostInfo() { return require(current().hostInfo, "hostInfo"); }

} // namespace lv::platform
