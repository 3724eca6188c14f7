/*
 * Maps the four points of the pressure curve under their file keys, in a table built on first call
 * and shared afterwards.
 */
#include "prefs/MPenYGBezier.h"

const lv::FieldTable& MPenYGBezier::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("start_point", &MPenYGBezier::start_point)
                                            .add("end_point", &MPenYGBezier::end_point)
                                            .add("ctrl_point1", &MPenYGBezier::ctrl_point1)
                                            .add("ctrl_point2", &MPenYGBezier::ctrl_point2);
    return table;
}
