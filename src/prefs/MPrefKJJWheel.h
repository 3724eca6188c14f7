#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/FunctionType.h"
#include "prefs/MPrefKJJWheelModel.h"

#include <QString>

#include <memory>
#include <optional>

// One wheel group: what each wheel direction does while the group is active.
class MPrefKJJWheel : public lv::Mapped<MPrefKJJWheel> {
public:
    static const lv::FieldTable& fields();

    // Localisation key of the text the toast shows when the group becomes active.
    std::optional<QString> mName;
    // Copied into the turned direction's model before it is used.
    lv::WheelFunctionType mType = lv::WheelFunctionType::Key;
    // Wheel key code 0x108.
    std::shared_ptr<MPrefKJJWheelModel> leftWheel;
    // Wheel key code 0x208.
    std::shared_ptr<MPrefKJJWheelModel> rightWheel;
};
