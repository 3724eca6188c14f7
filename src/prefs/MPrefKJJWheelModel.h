#pragma once

#include "prefs/MPrefEventModel.h"

// The function of one wheel direction.
class MPrefKJJWheelModel : public lv::Mapped<MPrefKJJWheelModel, MPrefEventModel> {
public:
    static const lv::FieldTable& fields();

    // The function type; the wheel group's type is copied in before use.
    std::int64_t mType = 0;
    // Scroll lines for type 1; the sign is the scroll direction.
    std::int32_t mValue = 0;
};
