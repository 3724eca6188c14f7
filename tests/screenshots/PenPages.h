#pragma once

#include <QString>

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class FakePlatform;
}

// "pressure-<skin>-<language>": the pressure page of a simulated KT202 with a stroke of rising and falling pressure
// on its test pad; "pen-buttons-<skin>-<language>": its pen-button page; and, in the first skin,
// "pen-buttons-<model>-second-shape-<language>": the pen-button page of the first listed tablet with two pen shapes,
// on the second. In the current skin of `themes`, at scale 1 and 2. False when a file could not be written.
bool renderPenPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                    const QString& skin, const QString& language);
