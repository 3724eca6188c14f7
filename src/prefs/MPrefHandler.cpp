#include "prefs/MPrefHandler.h"

const lv::FieldTable& MPrefHandler::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("modelName", &MPrefHandler::modelName)
                                            .add("tablet_kjj_pref", &MPrefHandler::tablet_kjj_pref)
                                            .add("tablet_gzqy_pref", &MPrefHandler::tablet_gzqy_pref)
                                            .add("pen_kjj_pref", &MPrefHandler::pen_kjj_pref)
                                            .add("pen_yg_pref", &MPrefHandler::pen_yg_pref)
                                            .add("tabletInfo_pref", &MPrefHandler::tabletInfo_pref)
                                            .add("calibration", &MPrefHandler::calibration)
                                            .add("screenName", &MPrefHandler::screenName);
    return table;
}
