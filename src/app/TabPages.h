#pragma once

class MHIDManager;
class MLanguageManager;
class MPrefGlobalSetting;
class MPrefManager;

namespace lv {
class ThemeSource;
}

// What the tab pages are made with; everything outlives the window.
struct TabPageContext {
    MHIDManager& devices;
    // The store whose current document the input engine uses: a page edits that document, never a copy.
    MPrefManager& store;
    MPrefGlobalSetting& global;
    lv::ThemeSource& themes;
    MLanguageManager& languages;
};

// Registers each tab page under its class name, where the content view looks a tab's page up; a tab whose
// page is not registered opens an empty page. Called once by main() before the window is made.
void registerTabPages(const TabPageContext& context);
