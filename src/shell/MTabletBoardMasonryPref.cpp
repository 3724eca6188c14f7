/*
 * Maps the entry's keys "board", "wheel_kjj" and "key_kjj" onto the three sub-objects; the table
 * is built once, on first call.
 */
#include "shell/MTabletBoardMasonryPref.h"

const lv::FieldTable& MTabletBoardMasonryPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("board", &MTabletBoardMasonryPref::board)
                                            .add("wheel_kjj", &MTabletBoardMasonryPref::wheel_kjj)
                                            .add("key_kjj", &MTabletBoardMasonryPref::key_kjj);
    return table;
}
