#include "app/TabPages.h"

#include "common/core/LVNibRegistry.h"

void registerTabPages(const TabPageContext& context) { static_cast<void>(context); }
