#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPrefAppModel.h"
#include "prefs/MTabletKJJModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The express keys and wheels of a model: one profile per application, entry 0 the default.
class MTabletKJJPref : public lv::Mapped<MTabletKJJPref> {
public:
    static const lv::FieldTable& fields();

    lv::SharedList<MTabletKJJModel> mKJJs;
    // The profile shown on the express-key page.
    std::int64_t mKJJIndex = 0;
    // The active wheel group, one for the whole model, shared by all profiles.
    std::int64_t curWheelGroupIndex = 0;
    // Optional order of the keys: hardware key index -> index into a profile's keyModels.
    std::optional<std::vector<std::int64_t>> sort;

    // The profile at mKJJIndex; the default profile when the index lies outside the list, none
    // when there is no profile at all.
    std::shared_ptr<MTabletKJJModel> getCurKJJS() const;
    // Appends a deep copy of `aDefault` that belongs to `appModel`; nothing when either is missing.
    void addNewModelWithAppModel(const std::shared_ptr<MPrefAppModel>& appModel,
                                 const std::shared_ptr<MTabletKJJModel>& aDefault);
    // The keyModels index of hardware key `index` after `sort`; none when `sort` has no such entry.
    std::optional<std::int64_t> sortedKeyIndex(std::int64_t index) const;
};
