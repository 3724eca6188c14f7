#pragma once

#include "common/core/ObjectMapper.h"

#include <QString>

#include <cstdint>

// One pen shape offered on the pen-button page: its title, its view and picture, and which button rows
// it shows with the choice lists behind them.
class MPenKJJVCModel : public lv::Mapped<MPenKJJVCModel> {
public:
    static const lv::FieldTable& fields();

    std::int64_t penType = 0;
    QString penName;
    QString penXibName;
    QString penImgName;
    double penImgWidth = 0;
    double penImgHeight = 0;
    bool needUpPop = false;
    bool needDownPop = false;
    bool needNibPop = false;
    QString upKeyPopPref;
    QString downKeyPopPref;
    QString nibKeyPopPref;
};
