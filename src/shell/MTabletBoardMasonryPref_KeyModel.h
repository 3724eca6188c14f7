#pragma once

#include "common/core/ObjectMapper.h"
#include "shell/PanelFrame.h"

// Where the key panel stands over the tablet picture: first, or while one key is picked.
class MTabletBoardMasonryPref_KeyModel : public lv::Mapped<MTabletBoardMasonryPref_KeyModel, lv::PanelFrame> {
public:
    static const lv::FieldTable& fields() { return lv::PanelFrame::fields(); }
};
