#pragma once

#include "common/core/ObjectMapper.h"

#include <cstdint>

// The tablet side of the work area at one rotation: fractions 0 to 1 of the tablet as drawn at that
// rotation, origin at the bottom-left.
class MTabletGZQYBoardModel : public lv::Mapped<MTabletGZQYBoardModel> {
public:
    // Settings files store the number; one this version does not name is kept as it is and the area
    // is then never refitted.
    enum class BoardType : std::int64_t {
        // Follows the shape of the screen area and is refitted when the displays change.
        ScreenProportion = 0,
        // Keeps what the user drew.
        Custom = 1,
    };

    static const lv::FieldTable& fields();

    BoardType mType = BoardType::ScreenProportion;
    double offset_x_scale = 0;
    double offset_width_scale = 0;
    double offset_y_scale = 0;
    double offset_height_scale = 0;
};
