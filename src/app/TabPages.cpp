#include "app/TabPages.h"

#include "common/core/LVNibRegistry.h"
#include "pages/keys/MTabContentTabletKJJVC.h"
#include "platform/Services.h"

void registerTabPages(const TabPageContext& context)
{
    LVNibRegistry::registerNib(QStringLiteral("MTabContentTabletKJJVC"), [context] {
        return std::make_unique<MTabContentTabletKJJVC>(context.devices, context.store, context.themes,
                                                        lv::platform::Services::toast());
    });
}
