#include "app/FirmwareUpdaterOpener.h"

#include "pages/maintenance/updater/OpenFirmwareUpdater.h"
#include "platform/Services.h"

std::function<void(QWidget& window)> firmwareUpdaterOpener(MHIDManager& devices, const LVLanguageHandler& languages,
                                                           FirmwareUpdaterWindow::Opening opening)
{
    return [&devices, &languages, opening](QWidget& window) {
        using lv::platform::Services;
        openFirmwareUpdater({.devices = devices,
                             .languages = languages,
                             .dialogs = Services::dialogs(),
                             .workspace = Services::workspace(),
                             .host = Services::hostInfo()},
                            window, opening);
    };
}
