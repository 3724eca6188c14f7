/*
 * Maps one wheel group from the file: its name key, its function type, and the models for the left
 * and right directions.
 */
#include "prefs/MPrefKJJWheel.h"

const lv::FieldTable& MPrefKJJWheel::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mName", &MPrefKJJWheel::mName)
                                            .add("mType", &MPrefKJJWheel::mType)
                                            .add("leftWheel", &MPrefKJJWheel::leftWheel)
                                            .add("rightWheel", &MPrefKJJWheel::rightWheel);
    return table;
}
