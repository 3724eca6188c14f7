/*
 * Binds the five stored keys of a tablet-side area to its members, through one table built on the
 * first call and shared by every instance.
 */
#include "prefs/MTabletGZQYBoardModel.h"

const lv::FieldTable& MTabletGZQYBoardModel::fields()
{
    // The static is built once; each string is the key of the field in the stored dictionary, so
    // it must keep its spelling even if a member is renamed.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mType", &MTabletGZQYBoardModel::mType)
                                            .add("offset_x_scale", &MTabletGZQYBoardModel::offset_x_scale)
                                            .add("offset_width_scale", &MTabletGZQYBoardModel::offset_width_scale)
                                            .add("offset_y_scale", &MTabletGZQYBoardModel::offset_y_scale)
                                            .add("offset_height_scale", &MTabletGZQYBoardModel::offset_height_scale);
    return table;
}
