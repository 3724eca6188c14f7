#pragma once

#include "common/core/ObjectMapper.h"
#include "shell/PanelFrame.h"

// Where the wheel panel stands over the tablet picture.
class MTabletBoardMasonryPref_Wheel : public lv::Mapped<MTabletBoardMasonryPref_Wheel, lv::PanelFrame> {
public:
    static const lv::FieldTable& fields() { return lv::PanelFrame::fields(); }
};
