#pragma once

#include "pages/maintenance/updater/FirmwareUpdaterWindow.h"

#include <functional>

class LVLanguageHandler;
class MHIDManager;

namespace lv {
class ThemeSource;
} // namespace lv

// How the shell's boot-loader alert (Opening::ForBootLoader) and the about page (Opening::ByUser) open
// the firmware updater: over the window they pass, with the application's device manager, interface
// language, skins and installed platform services. All must outlive the opener.
std::function<void(QWidget& window)> firmwareUpdaterOpener(MHIDManager& devices, const LVLanguageHandler& languages,
                                                           lv::ThemeSource& themes,
                                                           FirmwareUpdaterWindow::Opening opening);
