#pragma once

#include "common/core/ObjectMapper.h"

#include <QString>

#include <optional>

// The screen side of the work area: fractions 0 to 1 of its display's frame (or of the union of
// all displays), origin at the bottom-left.
class MTabletGZQYScreenModel : public lv::Mapped<MTabletGZQYScreenModel> {
public:
    static const lv::FieldTable& fields();

    // The display it belongs to.
    std::optional<QString> mDisplayID_str;
    double offset_x_scale = 0;
    double offset_width_scale = 0;
    double offset_y_scale = 0;
    double offset_height_scale = 0;
};
