#pragma once

#include "common/core/ObjectMapper.h"

#include <QRectF>

namespace lv {

// A panel's frame on the express-key page, in points from the top-left corner of the tablet picture.
class PanelFrame : public Mapped<PanelFrame> {
public:
    static const FieldTable& fields();

    QRectF rect() const { return {mLeft, mTop, mWidth, mHeight}; }

    double mHeight = 0;
    double mWidth = 0;
    double mLeft = 0;
    double mTop = 0;
};

} // namespace lv
