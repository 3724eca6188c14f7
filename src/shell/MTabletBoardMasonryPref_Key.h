#pragma once

#include "common/core/ObjectMapper.h"
#include "common/core/Value.h"
#include "shell/MTabletBoardMasonryPref_KeyModel.h"

#include <QString>

#include <cstdint>
#include <memory>

// The key panel's frames: where it first stands, and where it moves while a key is picked.
class MTabletBoardMasonryPref_Key : public lv::Mapped<MTabletBoardMasonryPref_Key> {
public:
    static const lv::FieldTable& fields();

    // The frame kept for the key of that number; none when `keys` has no dictionary for it.
    std::shared_ptr<MTabletBoardMasonryPref_KeyModel> frameForKey(std::int64_t tag) const;

    std::shared_ptr<MTabletBoardMasonryPref_KeyModel> mDefault;
    // Frame by key number written in decimal, kept as the file holds it.
    lv::Dictionary keys;
};
