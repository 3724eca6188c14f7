#pragma once

#include "common/core/ObjectMapper.h"

#include <cstdint>

// What the tablet can do, from the settings file only (the device is never asked).
class MTabletInfoPref : public lv::Mapped<MTabletInfoPref> {
public:
    static const lv::FieldTable& fields();

    // Raw x and y ranges: samples run from 0 to these values.
    double maxWidth = 0;
    double maxHeight = 0;
    // Raw pressure at full pressure.
    double maxPress = 0;
    bool noSupportTilt = false;
    // A raw tilt byte above maxTiltX (maxTiltY) counts as negative; the minimums are carried only.
    std::int32_t minTiltX = 0;
    std::int32_t maxTiltX = 0;
    std::int32_t minTiltY = 0;
    std::int32_t maxTiltY = 0;
};
