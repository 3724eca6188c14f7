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

// The firmware updater window over a simulated KT202 and the server's list, in every skin, switched while the window
// is open, at scale 1 and 2 into OUTDIR: "firmware-updater-list-<skin>-<language>" as the user has just clicked the
// second entry (the list has the focus, the entry's detail shows), then "firmware-updater-<skin>-<language>" in the
// middle of updating from it (the pen's last report, the progress in the status line). The skin of `global` is
// restored afterwards. False when a file could not be written or the update did not get there.
bool renderFirmwareUpdater(lv::platform::FakePlatform& platform, const LVLanguageHandler& languages,
                           MPrefGlobalSetting& global, lv::ThemeSource& themes, const QString& outDir,
                           const QString& language);
