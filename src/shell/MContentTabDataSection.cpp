/*
 * Maps a section's title key and its row array to fields, building the table once.
 */
#include "shell/MContentTabDataSection.h"

const lv::FieldTable& MContentTabDataSection::fields()
{
    static const lv::FieldTable table =
        lv::FieldTable().add("mTitle", &MContentTabDataSection::mTitle).add("rows", &MContentTabDataSection::rows);
    return table;
}
