/*
 * Builds shared screen-area and tablet-board models for tests from one Fractions value. Each
 * helper copies its four fractions into the model's offset fields. screenArea also sets the
 * display ID, and board also sets the board type.
 */
#pragma once

#include "prefs/MTabletGZQYBoardModel.h"
#include "prefs/MTabletGZQYScreenModel.h"

#include <cstdint>
#include <memory>

// An area as fractions of its rectangle, from the bottom-left corner.
struct Fractions {
    // All four default to zero, so a field left out shrinks the area to nothing on that side.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

inline std::shared_ptr<MTabletGZQYScreenModel> screenArea(const QString& displayID, Fractions f)
{
    auto area = std::make_shared<MTabletGZQYScreenModel>();
    area->mDisplayID_str = displayID;
    area->offset_x_scale = f.x;
    area->offset_y_scale = f.y;
    area->offset_width_scale = f.width;
    area->offset_height_scale = f.height;
    return area;
}

inline std::shared_ptr<MTabletGZQYBoardModel> board(MTabletGZQYBoardModel::BoardType type, Fractions f)
{
    auto model = std::make_shared<MTabletGZQYBoardModel>();
    model->mType = type;
    model->offset_x_scale = f.x;
    model->offset_y_scale = f.y;
    model->offset_width_scale = f.width;
    model->offset_height_scale = f.height;
    return model;
}
