/*
 * Maps the keys "mHeight" and "mWidth" onto the fields of the same names, with the table built on
 * first call.
 */
#include "shell/MTabletBoardMasonryPref_Board.h"

const lv::FieldTable& MTabletBoardMasonryPref_Board::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mHeight", &MTabletBoardMasonryPref_Board::mHeight)
                                            .add("mWidth", &MTabletBoardMasonryPref_Board::mWidth);
    return table;
}
