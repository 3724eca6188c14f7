/*
 * Holds the one installed set of service pointers and hands each service out by reference,
 * stopping the process through qFatal when the one asked for is null. install() swaps the whole
 * set at once and returns the old one, so a caller such as a test can put it back afterwards.
 */
#include "platform/Services.h"

#include <QtGlobal>

namespace lv::platform {

// qFatal does not return, which the [[noreturn]] declaration relies on so that required() never
// dereferences a null pointer.
void Services::missing(const char* name) { qFatal("platform service %s used before one was installed", name); }

Services::Set Services::install(const Set& set)
{
    // Copied before the assignment, so the set returned is the replaced one even when `set` refers
    // to s_installed itself.
    Set previous = s_installed;
    s_installed = set;
    return previous;
}

const Services::Set& Services::installed() { return s_installed; }

Clock& Services::clock() { return required(s_installed.clock, "clock"); }
UserDefaults& Services::userDefaults() { return required(s_installed.userDefaults, "userDefaults"); }
SettingsPaths& Services::settingsPaths() { return required(s_installed.settingsPaths, "settingsPaths"); }
DistributedNotifier& Services::distributedNotifier()
{
    return required(s_installed.distributedNotifier, "distributedNotifier");
}
Displays& Services::displays() { return required(s_installed.displays, "displays"); }
Workspace& Services::workspace() { return required(s_installed.workspace, "workspace"); }
AppChooser& Services::appChooser() { return required(s_installed.appChooser, "appChooser"); }
Hid& Services::hid() { return required(s_installed.hid, "hid"); }
Permissions& Services::permissions() { return required(s_installed.permissions, "permissions"); }
Toast& Services::toast() { return required(s_installed.toast, "toast"); }
HttpClient& Services::http() { return required(s_installed.http, "http"); }
Dialogs& Services::dialogs() { return required(s_installed.dialogs, "dialogs"); }
SystemLanguages& Services::systemLanguages() { return required(s_installed.systemLanguages, "systemLanguages"); }
HostInfo& Services::hostInfo() { return required(s_installed.hostInfo, "hostInfo"); }
ToolkitTranslations& Services::toolkitTranslations()
{
    return required(s_installed.toolkitTranslations, "toolkitTranslations");
}

} // namespace lv::platform
