#pragma once

#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJModel.h"

#include <memory>

// The pen-button profile of one application.
class MPenKJJModel : public lv::Mapped<MPenKJJModel, MPrefKJJModel> {
public:
    static const lv::FieldTable& fields();

    std::shared_ptr<MPrefKJJKeyModel> upKey;
    std::shared_ptr<MPrefKJJKeyModel> downKey;
    // The pen tip: shown and edited on the pen page, not read by the input engine.
    std::shared_ptr<MPrefKJJKeyModel> nibKey;
};
