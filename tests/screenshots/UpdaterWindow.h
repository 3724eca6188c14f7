#pragma once

#include <QString>

class LVLanguageHandler;
class MPrefGlobalSetting;

namespace lv {
class ThemeSource;
} // namespace lv

namespace lv::platform {
class FakePlatform;
}

// "firmware-updater-<skin>-<language>": the firmware updater window in the middle of updating a simulated KT202
// from the server's list (the pen's last report, the second entry's detail, the progress in the status line),
// in every skin, switched while the window is open, at scale 1 and 2 into OUTDIR. The skin of `global` is
// restored afterwards. False when a file could not be written or the update did not get there.
bool renderFirmwareUpdater(lv::platform::FakePlatform& platform, const LVLanguageHandler& languages,
                           MPrefGlobalSetting& global, lv::ThemeSource& themes, const QString& outDir,
                           const QString& language);
