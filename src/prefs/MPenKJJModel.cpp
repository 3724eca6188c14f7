/*
 * Registers the up, down and nib key fields after the fields of MPrefKJJModel, in a table built
 * once on first call and shared afterwards.
 */
#include "prefs/MPenKJJModel.h"

const lv::FieldTable& MPenKJJModel::fields()
{
    static const lv::FieldTable table = lv::FieldTable::extending(MPrefKJJModel::fields())
                                            .add("upKey", &MPenKJJModel::upKey)
                                            .add("downKey", &MPenKJJModel::downKey)
                                            .add("nibKey", &MPenKJJModel::nibKey);
    return table;
}
