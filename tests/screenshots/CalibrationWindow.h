#pragma once

#include <QString>

namespace lv::platform {
class FakePlatform;
}

// "calibration-<language>": the calibration window over a 1280 by 800 pen display, at the second crosshair after
// one tap, at scale 1 and 2. False when a file could not be written.
bool renderCalibrationWindow(lv::platform::FakePlatform& platform, const QString& outDir, const QString& language);
