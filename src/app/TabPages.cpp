#include "app/TabPages.h"

#include "app/FirmwareUpdaterOpener.h"
#include "common/core/LVNibRegistry.h"
#include "pages/maintenance/tabs/MCommonAboutVC.h"
#include "pages/maintenance/tabs/MCommonSettingVC.h"
#include "pages/pen/MTabContentPenYGTJVC.h"
#include "platform/Services.h"
#include "shell/MLanguageManager.h"

#include <memory>

void registerTabPages(const TabPageContext& context)
{
    using lv::platform::Services;
    LVNibRegistry::registerNib(QStringLiteral("MTabContentPenYGTJVC"), [context] {
        return std::make_unique<MTabContentPenYGTJVC>(context.devices, context.store, context.themes);
    });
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
            firmwareUpdaterOpener(context.devices, context.languages.handler, FirmwareUpdaterWindow::Opening::ByUser));
    });
}
