/*
 * Builds a callback that opens the firmware updater over a given window, taking the platform
 * services from Services on each call.
 */
#include "app/FirmwareUpdaterOpener.h"

#include "pages/maintenance/updater/OpenFirmwareUpdater.h"
#include "platform/Services.h"

std::function<void(QWidget& window)> firmwareUpdaterOpener(MHIDManager& devices, const LVLanguageHandler& languages,
                                                           lv::ThemeSource& themes,
                                                           FirmwareUpdaterWindow::Opening opening)
{
    // The three collaborators are captured by reference, so they must outlive the callback; only
    // the opening kind is copied.
    return [&devices, &languages, &themes, opening](QWidget& window) {
        using lv::platform::Services;
        openFirmwareUpdater({.devices = devices,
                             .languages = languages,
                             .dialogs = Services::dialogs(),
                             .workspace = Services::workspace(),
                             .host = Services::hostInfo(),
                             .themes = themes},
                            window, opening);
    };
}
