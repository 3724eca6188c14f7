#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPrefAppModel.h"

#include <memory>

// The pen buttons of a model: one profile per application, entry 0 the default.
class MPenKJJPref : public lv::Mapped<MPenKJJPref> {
public:
    static const lv::FieldTable& fields();

    lv::SharedList<MPenKJJModel> mKJJs;

    // Appends a deep copy of `aDefault` that belongs to `appModel`; nothing when either is missing.
    void addNewModelWithAppModel(const std::shared_ptr<MPrefAppModel>& appModel,
                                 const std::shared_ptr<MPenKJJModel>& aDefault);
};
