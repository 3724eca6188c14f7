#include "prefs/MPenYGPref.h"

const lv::FieldTable& MPenYGPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mBezier", &MPenYGPref::mBezier)
                                            .add("mMode", &MPenYGPref::mMode)
                                            .add("mMouseSpeed", &MPenYGPref::mMouseSpeed)
                                            .add("maxPress", &MPenYGPref::maxPress);
    return table;
}
