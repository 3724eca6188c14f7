#pragma once

#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJModel.h"
#include "prefs/MPrefKJJWheels.h"

#include <cstdint>
#include <memory>

// The express-key profile of one application.
class MTabletKJJModel : public lv::Mapped<MTabletKJJModel, MPrefKJJModel> {
public:
    static const lv::FieldTable& fields();

    // One function per hardware key, in key index order.
    lv::SharedList<MPrefKJJKeyModel> keyModels;
    std::shared_ptr<MPrefKJJWheels> wheels;

    // The function at `index`; none outside the list (key indexes come from reports and files).
    std::shared_ptr<MPrefKJJKeyModel> keyModelAtIndex(std::int64_t index) const;
};
