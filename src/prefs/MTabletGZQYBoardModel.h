#pragma once

#include "common/core/ObjectMapper.h"

#include <cstdint>

// The tablet side of the work area at one rotation: fractions 0 to 1 of the tablet as drawn at that
// rotation, origin at the bottom-left.
class MTabletGZQYBoardModel : public lv::Mapped<MTabletGZQYBoardModel> {
public:
    // Follows the shape of the screen area and is refitted when the displays change.
    static constexpr std::int64_t kTypeScreenProportion = 0;
    // Keeps what the user drew.
    static constexpr std::int64_t kTypeCustom = 1;

    static const lv::FieldTable& fields();

    std::int64_t mType = kTypeScreenProportion;
    double offset_x_scale = 0;
    double offset_width_scale = 0;
    double offset_y_scale = 0;
    double offset_height_scale = 0;
};
