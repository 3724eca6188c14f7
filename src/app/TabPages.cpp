/*
 * Registers a factory with LVNibRegistry for each tab page. Each factory builds its page from the
 * shared TabPageContext and from platform services read from Services when the page is made. The
 * work-area page also gets a calibration opener, and the about page gets a firmware-updater
 * opener.
 */
#include "app/TabPages.h"

#include "app/FirmwareUpdaterOpener.h"
#include "common/core/LVNibRegistry.h"
#include "pages/calibration/CalibrationWindowController.h"
#include "pages/keys/MTabContentTabletKJJVC.h"
#include "pages/maintenance/tabs/MCommonAboutVC.h"
#include "pages/maintenance/tabs/MCommonSettingVC.h"
#include "pages/pen/MTabContentPenKJJVC.h"
#include "pages/pen/MTabContentPenYGTJVC.h"
#include "pages/workarea/MTabContentTabletGZQYVC.h"
#include "platform/Services.h"
#include "shell/MLanguageManager.h"

#include <memory>

namespace {

// The work-area page's calibration: one window per page, made when first asked for (it finds the pen display's
// screen then) and reused for later calibrations; it goes with the page.
std::function<void()> calibrationOpener(MHIDManager& devices, MPrefManager& store)
{
    // The window sits behind a shared pointer, so every copy of the returned callback sees the
    // same lazily made window, and the window is freed when the last copy goes.
    auto window = std::make_shared<std::unique_ptr<CalibrationWindowController>>();
    return [&devices, &store, window] {
        if (!*window)
            *window = std::make_unique<CalibrationWindowController>(devices, store);
        (*window)->showWindow();
    };
}

} // namespace

void registerTabPages(const TabPageContext& context)
{
    using lv::platform::Services;
    // Each factory copies the context, whose members are references, so the registered lambdas
    // hold only references and rely on those objects outliving every page they make.
    LVNibRegistry::registerNib(QStringLiteral("MTabContentTabletGZQYVC"), [context] {
        // This runs each time the page is made, so each work-area page gets its own calibration
        // window.
        return std::make_unique<MTabContentTabletGZQYVC>(
            context.devices, context.store, context.themes,
            lv::workarea::WorkAreaPlatform{.scheduler = Services::scheduler(),
                                           .displays = Services::displays(),
                                           .workspace = Services::workspace()},
            calibrationOpener(context.devices, context.store));
    });
    LVNibRegistry::registerNib(QStringLiteral("MTabContentTabletKJJVC"), [context] {
        return std::make_unique<MTabContentTabletKJJVC>(context.devices, context.store, context.themes,
                                                        Services::toast());
    });
    LVNibRegistry::registerNib(QStringLiteral("MTabContentPenKJJVC"), [context] {
        return std::make_unique<MTabContentPenKJJVC>(context.devices, context.store, context.themes, Services::toast());
    });
    LVNibRegistry::registerNib(QStringLiteral("MTabContentPenYGTJVC"), [context] {
        return std::make_unique<MTabContentPenYGTJVC>(context.devices, context.store, context.themes);
    });
    LVNibRegistry::registerNib(QStringLiteral("MCommonSettingVC"), [context] {
        return std::make_unique<MCommonSettingVC>(
            context.devices, context.store, context.global, context.themes, context.languages,
            MCommonSettingVC::Platform{
                .dialogs = Services::dialogs(), .toast = Services::toast(), .clock = Services::clock()});
    });
    // The about page gets its version and build strings from build-time macros, and an updater
    // opener marked ByUser rather than the ForBootLoader kind main() gives the root page.
    LVNibRegistry::registerNib(QStringLiteral("MCommonAboutVC"), [context] {
        return std::make_unique<MCommonAboutVC>(
            context.devices, context.themes, context.languages, Services::workspace(),
            MCommonAboutVC::AppVersion{.shortVersion = QStringLiteral(LORVAN_VERSION),
                                       .build = QStringLiteral(LORVAN_BUILD_NUMBER)},
            firmwareUpdaterOpener(context.devices, context.languages.handler, context.themes,
                                  FirmwareUpdaterWindow::Opening::ByUser));
    });
}
