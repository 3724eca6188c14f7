#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPrefAppModel.h"

#include <memory>

// Base of the express-key and pen-button profiles: the application a profile belongs to; none, or
// one without a bundle identifier, in the default profile.
class MPrefKJJModel : public lv::Mapped<MPrefKJJModel> {
public:
    static const lv::FieldTable& fields();

    std::shared_ptr<MPrefAppModel> mAppInfo;
};
