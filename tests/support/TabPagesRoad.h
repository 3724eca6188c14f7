#pragma once

#include "support/TabletRoad.h"

#include "app/TabPages.h"
#include "common/core/Bundle.h"
#include "common/core/LVNibRegistry.h"
#include "shell/MContentTabDataRow.h"
#include "shell/MContentVC.h"
#include "shell/MLanguageManager.h"
#include "shell/ThemeSource.h"

#include <optional>

namespace lv::test {

// The road with the tab pages over it: the skins and languages the pages draw with, and the pages registered
// as main() registers them, over this road's device link and store.
class TabPagesRoad : public TabletRoad {
public:
    // The pages registered over this road go with it, so a later test's content view makes none over a gone store.
    ~TabPagesRoad() override
    {
        for (const ContentTabType type :
             {ContentTabType::TabletKJJ, ContentTabType::TabletGZQY, ContentTabType::PenKJJ, ContentTabType::PenYGTJ,
              ContentTabType::CommonSetting, ContentTabType::CommonAbout}) {
            if (const std::optional<QString> name = MContentVC::tabPageClassName(type))
                LVNibRegistry::unregisterNib(*name);
        }
    }

    // Call after connect(): the pages are made over the store connect() built.
    void registerPages()
    {
        registerTabPages(
            {.devices = *manager, .store = *store, .global = global, .themes = themes, .languages = languages});
    }

    ThemeSource themes{global, Bundle::main()};
    MLanguageManager languages{platform.userDefaults(), platform.systemLanguages(), Bundle::main()};
};

} // namespace lv::test
