/*
 * Prepares a settings document for tests: it gives the tablet its size, then maps it onto every
 * screen, with both the screen model and the board model at scale 1.
 */
#pragma once

#include "prefs/MPrefHandler.h"
#include "prefs/MTabletGZQYBoardModel.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/MTabletGZQYScreenModel.h"
#include "prefs/MTabletInfoPref.h"

#include <memory>

// A 10000 by 5000 tablet whose whole surface drives all screens.
inline void mapWholeTabletOntoAllScreens(MPrefHandler& document)
{
    // An existing tablet info is kept; only its width and height change.
    if (!document.tabletInfo_pref)
        document.tabletInfo_pref = std::make_shared<MTabletInfoPref>();
    document.tabletInfo_pref->maxWidth = 10000;
    document.tabletInfo_pref->maxHeight = 5000;
    // Replaces any earlier mapping outright, unlike the tablet info above.
    auto& gzqy = document.tablet_gzqy_pref = std::make_shared<MTabletGZQYPref>();
    gzqy->mScreenType = MTabletGZQYPref::kScreenTypeAll;
    gzqy->mDisplayID_str = QString::fromLatin1(MTabletGZQYPref::kAllScreenID);
    gzqy->allScreen = std::make_shared<MTabletGZQYScreenModel>();
    gzqy->allScreen->offset_width_scale = 1;
    gzqy->allScreen->offset_height_scale = 1;
    auto board = std::make_shared<MTabletGZQYBoardModel>();
    board->offset_width_scale = 1;
    board->offset_height_scale = 1;
    gzqy->setupBoardModel(board);
}
