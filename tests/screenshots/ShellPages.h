#pragma once

#include <QString>

class MThemeManager;

namespace lv::platform {
class FakePlatform;
}

// The main window's pages, "permissions", "no-device" and "connected" (a simulated KT202), and the
// boot-loader alert over the connected page, drawn in the skin `theme` into OUTDIR at scale 1 and 2. False
// when a file could not be written.
bool renderShellPages(lv::platform::FakePlatform& platform, const MThemeManager& theme, const QString& outDir,
                      const QString& skin, const QString& language);
