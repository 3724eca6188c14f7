#pragma once

#include "common/core/ObjectMapper.h"

#include <QSizeF>

// The size of a model's tablet picture on the express-key page, in points.
class MTabletBoardMasonryPref_Board : public lv::Mapped<MTabletBoardMasonryPref_Board> {
public:
    static const lv::FieldTable& fields();

    QSizeF size() const { return {mWidth, mHeight}; }

    double mHeight = 0;
    double mWidth = 0;
};
