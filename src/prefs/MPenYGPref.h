#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPenYGBezier.h"

#include <cstdint>
#include <memory>

// Pressure: the curve, and whether the pen maps absolutely or moves the pointer like a mouse.
class MPenYGPref : public lv::Mapped<MPenYGPref> {
public:
    static constexpr std::int64_t kModePen = 0;
    static constexpr std::int64_t kModeMouse = 1;

    static const lv::FieldTable& fields();

    std::shared_ptr<MPenYGBezier> mBezier;
    std::int64_t mMode = kModePen;
    // Factor on pen movement in mouse mode.
    double mMouseSpeed = 0;
    // Carried in the file, not read.
    double maxPress = 0;
};
