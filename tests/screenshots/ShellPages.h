#pragma once

#include <QString>

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class FakePlatform;
}

// The main window's pages, "permissions", "no-device" and "content" (the connected page of a simulated KT202
// over USB), and the boot-loader alert over the connected page, drawn in the current skin of `themes` into
// OUTDIR at scale 1 and 2. False when a file could not be written.
bool renderShellPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                      const QString& skin, const QString& language);
