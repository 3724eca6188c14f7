#include "app/TabPages.h"

#include "app/AppLog.h"
#include "common/core/LVNibRegistry.h"
#include "pages/workarea/MTabContentTabletGZQYVC.h"
#include "platform/Services.h"

void registerTabPages(const TabPageContext& context)
{
    LVNibRegistry::registerNib(QStringLiteral("MTabContentTabletGZQYVC"), [context] {
        using lv::platform::Services;
        return std::make_unique<MTabContentTabletGZQYVC>(
            context.devices, context.store, context.themes,
            lv::workarea::WorkAreaPlatform{.scheduler = Services::scheduler(),
                                           .displays = Services::displays(),
                                           .workspace = Services::workspace()},
            [] { qCInfo(lvApp, "the calibration window is not part of this version yet"); });
    });
}
