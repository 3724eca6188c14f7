#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPrefKJJWheel.h"

#include <cstdint>
#include <memory>

// The wheel groups that the wheel key cycles through.
class MPrefKJJWheels : public lv::Mapped<MPrefKJJWheels> {
public:
    static const lv::FieldTable& fields();

    lv::SharedList<MPrefKJJWheel> wheelGroup;

    // The group at `index`; none outside the list (an index read from a file may point anywhere).
    std::shared_ptr<MPrefKJJWheel> wheelAtIndex(std::int64_t index) const;
};
