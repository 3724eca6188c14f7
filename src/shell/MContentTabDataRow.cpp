/*
 * Maps the resource's property names for a tab row to its fields. The table is built on the first
 * call and shared by every later one, and the key strings must match the resource exactly.
 */
#include "shell/MContentTabDataRow.h"

const lv::FieldTable& MContentTabDataRow::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("icon", &MContentTabDataRow::icon)
                                            .add("selectIcon", &MContentTabDataRow::selectIcon)
                                            .add("mTitle", &MContentTabDataRow::mTitle)
                                            .add("mType", &MContentTabDataRow::mType)
                                            .add("mSelceted", &MContentTabDataRow::mSelceted);
    return table;
}
