#pragma once

#include <QString>

class LVLanguageHandler;

namespace lv::platform {
class FakePlatform;
}

// "firmware-updater-<language>": the firmware updater window in the middle of updating a simulated KT202
// from the server's list (the pen's last report, the second entry's detail, the progress in the status line),
// at scale 1 and 2 into OUTDIR. False when a file could not be written or the update did not get there.
bool renderFirmwareUpdater(lv::platform::FakePlatform& platform, const LVLanguageHandler& languages,
                           const QString& outDir, const QString& language);
