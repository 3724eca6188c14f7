#pragma once

#include <QString>

class MPrefGlobalSetting;

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class FakePlatform;
}

// "profile-strip-<language>": the application profile chooser with three profiles (the default one and two
// applications, the second selected), once in each skin, one under the other, at scale 1 and 2. Switches the
// skin of `themes` through `global` and leaves the last one on. False when a file could not be written.
bool renderProfileStrip(lv::platform::FakePlatform& platform, MPrefGlobalSetting& global, lv::ThemeSource& themes,
                        const QString& outDir, const QString& language);
