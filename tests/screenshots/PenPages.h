#pragma once

#include <QString>

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class FakePlatform;
}

// "pressure-<skin>-<language>": the pressure page of a simulated KT202 with a stroke of rising and falling pressure
// on its test pad, in the current skin of `themes`, at scale 1 and 2. False when a file could not be written.
bool renderPenPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                    const QString& skin, const QString& language);
