#pragma once

#include <QString>

class QWidget;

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

// Draws the page, dimmed under `over` when one is given, into OUTDIR/<stem>.png and <stem>@2x.png. False when a
// file could not be written.
bool saveBothScales(QWidget& page, const QString& outDir, const QString& stem, QWidget* over = nullptr);
