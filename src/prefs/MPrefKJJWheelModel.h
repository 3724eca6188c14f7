#pragma once

#include "prefs/FunctionType.h"
#include "prefs/MPrefEventModel.h"

// The function of one wheel direction.
class MPrefKJJWheelModel : public lv::Mapped<MPrefKJJWheelModel, MPrefEventModel> {
public:
    static const lv::FieldTable& fields();

    // The wheel group's type is copied in before use.
    lv::WheelFunctionType mType = lv::WheelFunctionType::Key;
    // Scroll lines for type 1; the sign is the scroll direction.
    std::int32_t mValue = 0;
};
