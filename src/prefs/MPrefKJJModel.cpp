/*
 * Maps the profile's application under the file key mAppInfo.
 */
#include "prefs/MPrefKJJModel.h"

const lv::FieldTable& MPrefKJJModel::fields()
{
    static const lv::FieldTable table = lv::FieldTable().add("mAppInfo", &MPrefKJJModel::mAppInfo);
    return table;
}
