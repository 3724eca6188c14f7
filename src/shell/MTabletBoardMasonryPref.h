#pragma once

#include "common/core/ObjectMapper.h"
#include "shell/MTabletBoardMasonryPref_Board.h"
#include "shell/MTabletBoardMasonryPref_Key.h"
#include "shell/MTabletBoardMasonryPref_Wheel.h"

#include <memory>

// One model's express-key page layout: the tablet picture's size and where the wheel and key panels stand
// over it. A model without a wheel or without express keys has no frame for that panel.
class MTabletBoardMasonryPref : public lv::Mapped<MTabletBoardMasonryPref> {
public:
    static const lv::FieldTable& fields();

    std::shared_ptr<MTabletBoardMasonryPref_Board> board;
    std::shared_ptr<MTabletBoardMasonryPref_Wheel> wheel_kjj;
    std::shared_ptr<MTabletBoardMasonryPref_Key> key_kjj;
};
