/*
 * Maps a pen shape's layout keys to its members. One static table pairs each key with the field it
 * fills, and the mapping base uses that table to read a model from a dictionary.
 */
#include "shell/MPenKJJVCModel.h"

const lv::FieldTable& MPenKJJVCModel::fields()
{
    // The table is built once and shared. Each key string equals its member's name, so renaming a
    // member without its key, or the reverse, breaks the link to layout files.
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("penType", &MPenKJJVCModel::penType)
                                            .add("penName", &MPenKJJVCModel::penName)
                                            .add("penXibName", &MPenKJJVCModel::penXibName)
                                            .add("penImgName", &MPenKJJVCModel::penImgName)
                                            .add("penImgWidth", &MPenKJJVCModel::penImgWidth)
                                            .add("penImgHeight", &MPenKJJVCModel::penImgHeight)
                                            .add("needUpPop", &MPenKJJVCModel::needUpPop)
                                            .add("needDownPop", &MPenKJJVCModel::needDownPop)
                                            .add("needNibPop", &MPenKJJVCModel::needNibPop)
                                            .add("upKeyPopPref", &MPenKJJVCModel::upKeyPopPref)
                                            .add("downKeyPopPref", &MPenKJJVCModel::downKeyPopPref)
                                            .add("nibKeyPopPref", &MPenKJJVCModel::nibKeyPopPref);
    return table;
}
