#pragma once

#include <QString>

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class FakePlatform;
}

// The work-area tab of the connected page of a simulated KT202, drawn in the current skin of `themes` into OUTDIR
// at scale 1 and 2: on one display as "work-area-<skin>-<language>", and, when `twoScreens` is set, on two displays
// of different sizes as "work-area-two-screens-<language>" and, for the pen display TD156 alone on its screen, as
// "work-area-pen-display-<language>". False when a file could not be written.
bool renderWorkAreaPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                         const QString& skin, const QString& language, bool twoScreens);
