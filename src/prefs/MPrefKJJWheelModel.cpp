/*
 * Maps a wheel direction's function: the shared event fields, extended by its type and scroll
 * value.
 */
#include "prefs/MPrefKJJWheelModel.h"

const lv::FieldTable& MPrefKJJWheelModel::fields()
{
    static const lv::FieldTable table = lv::FieldTable::extending(MPrefEventModel::fields())
                                            .add("mType", &MPrefKJJWheelModel::mType)
                                            .add("mValue", &MPrefKJJWheelModel::mValue);
    return table;
}
