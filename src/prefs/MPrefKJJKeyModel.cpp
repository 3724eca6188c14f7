/*
 * Maps an express-key or pen-button function from the file: the shared event fields, then the
 * function type and the path to open.
 */
#include "prefs/MPrefKJJKeyModel.h"

const lv::FieldTable& MPrefKJJKeyModel::fields()
{
    // The event model's fields come first, extended by this class's two keys.
    static const lv::FieldTable table = lv::FieldTable::extending(MPrefEventModel::fields())
                                            .add("mType", &MPrefKJJKeyModel::mType)
                                            .add("appPath", &MPrefKJJKeyModel::appPath);
    return table;
}

bool MPrefKJJKeyModel::isShowDriver() const
{
    return mType == lv::FunctionType::Open && !appPath && mName == QStringLiteral("显示驱动");
}
