#include "app/TabPages.h"

#include "common/core/LVNibRegistry.h"
#include "pages/pen/MTabContentPenYGTJVC.h"

void registerTabPages(const TabPageContext& context)
{
    LVNibRegistry::registerNib(QStringLiteral("MTabContentPenYGTJVC"), [context] {
        return std::make_unique<MTabContentPenYGTJVC>(context.devices, context.store, context.themes);
    });
}
