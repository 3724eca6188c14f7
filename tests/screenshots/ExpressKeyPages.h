#pragma once

#include <QString>

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class FakePlatform;
}

// The express-key page of simulated tablets in the current skin of `themes`, each picture the page twice, side by
// side: with the second key picked (the key panel) and with the wheel picked (the wheel panel), as
// "express-keys-<model>-<skin>-<language>". Every listed model with keys in the first skin, the KT202 in the others.
// The KT202's key panel also with the K1 list open over it, as "express-keys-list-open-<skin>-<language>", and
// after a notch of the mouse wheel each way over the closed K2 list, as "express-keys-after-wheel-<skin>-<language>"
// (false when that changed the page or opened a window).
// In the first skin also the custom key and custom wheel dialogs, filled, as "custom-key-<language>" and
// "custom-wheel-<language>". Scale 1 and 2; false when a file could not be written.
bool renderExpressKeyPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                           const QString& skin, const QString& language);
