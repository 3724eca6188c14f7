/*
 * Binds the display id and four fractions of a screen-side area to the keys they are stored under,
 * through one table built on the first call.
 */
#include "prefs/MTabletGZQYScreenModel.h"

const lv::FieldTable& MTabletGZQYScreenModel::fields()
{
    // Unlike the tablet-side table, this one has no type field but stores its display id, which
    // setupScreenModel uses as the area's key.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mDisplayID_str", &MTabletGZQYScreenModel::mDisplayID_str)
                                            .add("offset_x_scale", &MTabletGZQYScreenModel::offset_x_scale)
                                            .add("offset_width_scale", &MTabletGZQYScreenModel::offset_width_scale)
                                            .add("offset_y_scale", &MTabletGZQYScreenModel::offset_y_scale)
                                            .add("offset_height_scale", &MTabletGZQYScreenModel::offset_height_scale);
    return table;
}
