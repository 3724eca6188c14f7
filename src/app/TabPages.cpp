#include "app/TabPages.h"

#include "app/AppLog.h"
#include "common/core/LVNibRegistry.h"
#include "pages/maintenance/tabs/MCommonAboutVC.h"
#include "pages/maintenance/tabs/MCommonSettingVC.h"
#include "platform/Services.h"

#include <memory>

namespace {

// Until the firmware updater's window is part of the application, the button that opens it says so in
// the log.
void openFirmwareUpdater(QWidget&) { qCWarning(lvApp, "the firmware updater is not available yet"); }

} // namespace

void registerTabPages(const TabPageContext& context)
{
    using lv::platform::Services;
    LVNibRegistry::registerNib(QStringLiteral("MCommonSettingVC"), [context] {
        return std::make_unique<MCommonSettingVC>(
            context.devices, context.store, context.global, context.themes, context.languages,
            MCommonSettingVC::Platform{
                .dialogs = Services::dialogs(), .toast = Services::toast(), .clock = Services::clock()});
    });
    LVNibRegistry::registerNib(QStringLiteral("MCommonAboutVC"), [context] {
        return std::make_unique<MCommonAboutVC>(
            context.devices, context.themes, context.languages, Services::workspace(),
            MCommonAboutVC::AppVersion{.shortVersion = QStringLiteral(LORVAN_VERSION),
                                       .build = QStringLiteral(LORVAN_BUILD_NUMBER)},
            openFirmwareUpdater);
    });
}
