/*
 * Maps a curve point's two fractions under their file keys.
 */
#include "prefs/MPenYGBezierPoint.h"

const lv::FieldTable& MPenYGBezierPoint::fields()
{
    static const lv::FieldTable table =
        lv::FieldTable().add("x_scale", &MPenYGBezierPoint::x_scale).add("y_scale", &MPenYGBezierPoint::y_scale);
    return table;
}
