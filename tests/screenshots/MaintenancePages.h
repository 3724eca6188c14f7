#pragma once

#include <QString>

class MPrefGlobalSetting;

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class FakePlatform;
}

// The connected page with the settings tab open, "settings-<skin>-<language>" (a KT202 over USB, with its
// reset button), drawn in the current skin of `themes` into OUTDIR at scale 1 and 2. In the first skin also
// "settings-wireless-<language>" (a KT220 over Bluetooth LE, with a stability result) and the about tab,
// "about-<language>". False when a file could not be written.
bool renderMaintenancePages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, MPrefGlobalSetting& global,
                            const QString& outDir, const QString& skin, const QString& language);
