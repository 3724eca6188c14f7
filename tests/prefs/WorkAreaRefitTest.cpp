/*
 * Exercises how a tablet's screen-proportion work area is refitted to the aspect ratio of the
 * chosen screen. gzqyScaleChangedForModel takes one board model and an LVScreenObserver over the
 * fake displays. It picks the all-screens union or one display by mScreenType and mDisplayID_str,
 * then either rewrites the model's four fractions or returns an error and leaves them alone.
 * refreshBoardGZQYScaleForScreenBoardType applies that to every rotation's stored board. A display
 * change, noted through the fake platform and left to settle by its scheduler, reaches every
 * document MPrefManager holds but saves only the current one.
 */
#include "common/core/LVScreenObserver.h"
#include "common/core/PropertyList.h"
#include "platform/ChangeCoalescer.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/AreaModels.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "support/Models.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>

using lv::test::kModelKT201;
using lv::test::kModelKT202;

namespace {

// Wraps FakeDisplays::display so the cases below can give the connector name as a plain C string.
constexpr auto display = [](std::uint32_t id, const char* name, QRectF rootFrame, bool primary = false) {
    return lv::platform::FakeDisplays::display(id, QString::fromLatin1(name), rootFrame, primary);
};

using lv::platform::DisplayInfo;
using lv::platform::FakeDisplays;

// A 16:10 tablet driving all screens through the given screen area.
std::shared_ptr<MPrefHandler> document(Fractions allScreen, double maxWidth = 16000, double maxHeight = 10000)
{
    auto handler = std::make_shared<MPrefHandler>();
    handler->tabletInfo_pref = std::make_shared<MTabletInfoPref>();
    handler->tabletInfo_pref->maxWidth = maxWidth;
    handler->tabletInfo_pref->maxHeight = maxHeight;
    handler->tablet_gzqy_pref = std::make_shared<MTabletGZQYPref>();
    // All screens is chosen, so the refit measures the union of the displays unless a test changes
    // mScreenType.
    handler->tablet_gzqy_pref->mScreenType = MTabletGZQYPref::kScreenTypeAll;
    handler->tablet_gzqy_pref->mDisplayID_str = QString::fromLatin1(MTabletGZQYPref::kAllScreenID);
    // The all-screens area gives the starting origin for unmoved refits and is the fallback when a
    // chosen display is gone.
    handler->tablet_gzqy_pref->allScreen = screenArea(QString::fromLatin1(MTabletGZQYPref::kAllScreenID), allScreen);
    return handler;
}

// Compares within 1e-12 because the expected fractions, such as 5625.0 / 16000, come out of
// divisions.
void expectFractions(const MTabletGZQYBoardModel& model, Fractions expected, const char* what)
{
    EXPECT_NEAR(model.offset_x_scale, expected.x, 1e-12) << what;
    EXPECT_NEAR(model.offset_y_scale, expected.y, 1e-12) << what;
    EXPECT_NEAR(model.offset_width_scale, expected.width, 1e-12) << what;
    EXPECT_NEAR(model.offset_height_scale, expected.height, 1e-12) << what;
}

class WorkAreaRefitTest : public ::testing::Test {
protected:
    void useDisplays(std::vector<DisplayInfo> displays) { platform.displays().setDisplays(std::move(displays)); }
    // Replaces the displays and reports the change, then advances the fake clock by the
    // coalescer's settle time and runs whatever became due, so any refit and save has happened by
    // the time this returns.
    void changeDisplays(std::vector<DisplayInfo> displays)
    {
        useDisplays(std::move(displays));
        platform.displays().noteChange();
        platform.scheduler().advance(lv::platform::ChangeCoalescer::settleTime);
        platform.scheduler().runUntilIdle();
    }

    lv::platform::FakePlatform platform;
};

TEST_F(WorkAreaRefitTest, OneAreaTakesTheLargestRectangleOfTheScreensProportions)
{
    struct Case {
        const char* what;
        QRectF rootFrame;
        QSizeF tablet;
        Fractions screen;
        bool moved;
        Fractions boardBefore;
        Fractions expected;
    };
    const QSizeF wide(16000, 10000);
    // Worked numbers for a 16000 by 10000 tablet. Under a 1920 by 1080 screen, full width gives
    // 16000 × 1080 / 1920 = 9000, so the height fraction is 0.9. Under 1200 by 1000, full width
    // would need 13333 high, so the area takes full height and 12000 wide, which is 0.75. The
    // screen area's x of 0.5 would start it at 8000, past the edge, so it moves back to 16000 −
    // 12000 = 4000. A portrait 1080 by 1920 screen at full height is 5625 wide, and a move to x
    // 0.9 (14400) is pushed back to 10375.
    const Case cases[] = {
        {"16:10 on 16:10 copies the screen area",
         {0, 0, 1920, 1200},
         wide,
         {0.1, 0.2, 0.5, 0.6},
         false,
         {0.7, 0.7, 0.1, 0.1},
         {0.1, 0.2, 0.5, 0.6}},
        {"equal to two decimals copies too",
         {0, 0, 1603, 1000},
         wide,
         {0.1, 0.2, 0.5, 0.6},
         false,
         {},
         {0.1, 0.2, 0.5, 0.6}},
        {"16:9 on 16:10: full width, 9000 high", {0, 0, 1920, 1080}, wide, {0, 0, 1, 1}, false, {}, {0, 0, 1, 0.9}},
        {"16:9 from the screen area's origin",
         {0, 0, 1920, 1080},
         wide,
         {0, 0.05, 0.5, 0.5},
         false,
         {},
         {0, 0.05, 1, 0.9}},
        {"16:9 with the screen area's origin pushed back inside",
         {0, 0, 1920, 1080},
         wide,
         {0.25, 0.5, 0.5, 0.5},
         false,
         {},
         {0, 0.1, 1, 0.9}},
        {"6:5, too high at full width: full height",
         {0, 0, 1200, 1000},
         wide,
         {0.5, 0, 1, 1},
         false,
         {},
         {4000.0 / 16000, 0, 0.75, 1}},
        {"portrait: full height, width 0.5625 of 10000",
         {0, 0, 1080, 1920},
         wide,
         {0.5, 0.5, 0.2, 0.2},
         false,
         {},
         {0.5, 0, 5625.0 / 16000, 1}},
        {"portrait, too wide at full height: full width",
         {0, 0, 1900, 2000},
         {5000, 10000},
         {0, 0, 1, 1},
         false,
         {},
         {0, 0, 1, 5000 / 0.95 / 10000}},
        {"a move is kept",
         {0, 0, 1080, 1920},
         wide,
         {0.5, 0.5, 0.2, 0.2},
         true,
         {0.2, 0, 0.1, 0.1},
         {0.2, 0, 5625.0 / 16000, 1}},
        {"a move is kept, pushed back inside the tablet",
         {0, 0, 1080, 1920},
         wide,
         {0.1, 0.1, 0.2, 0.2},
         true,
         {0.9, 0.3, 0.1, 0.1},
         {10375.0 / 16000, 0, 5625.0 / 16000, 1}},
        {"a move past the origin is clamped to it",
         {0, 0, 1920, 1080},
         wide,
         {0.5, 0.5, 0.2, 0.2},
         true,
         {-0.3, -0.2, 0.1, 0.1},
         {0, 0, 1, 0.9}},
    };
    // Each case gets its own display list, observer and document, so nothing carries over between
    // cases.
    for (const Case& c : cases) {
        useDisplays({display(1, "eDP-1", c.rootFrame, true)});
        const LVScreenObserver screens;
        const std::shared_ptr<MPrefHandler> handler = document(c.screen, c.tablet.width(), c.tablet.height());
        // With a move recorded, the board's own origin (boardBefore) is kept, clamped into the
        // tablet. Without one, the origin comes from the screen area: for example, 0.25, 0.5
        // becomes 0, 0.1, since a 1 by 0.9 area cannot start lower.
        handler->tablet_gzqy_pref->boardLastDragIsMoved = c.moved;
        const std::shared_ptr<MTabletGZQYBoardModel> model =
            board(MTabletGZQYBoardModel::BoardType::ScreenProportion, c.boardBefore);
        const lv::Result<void> refit = handler->gzqyScaleChangedForModel(*model, screens);
        EXPECT_TRUE(refit) << c.what << ": " << qPrintable(refit.error());
        expectFractions(*model, c.expected, c.what);
    }
}

TEST_F(WorkAreaRefitTest, TheScreenSizeFollowsTheScreenChoice)
{
    // The union 3840 by 2160, "HDMI-1" (id 2, the first one listed) 1920 by 1080, the main display (id 1)
    // 1440 by 900, 16:10 like the tablet.
    useDisplays(FakeDisplays::mainWithLeftAndAbove());
    const LVScreenObserver screens;
    // The all-screens area starts at y 0.05, and a 16:9 refit keeps that origin because 0.05 + 0.9
    // still fits within 1.
    const std::shared_ptr<MPrefHandler> handler = document({0, 0.05, 1, 1});
    MTabletGZQYPref& area = *handler->tablet_gzqy_pref;
    // Stored areas keyed by display id; the entry for "77" has no display behind it.
    area.singleScreen_dict = lv::Dictionary{
        {"2", lv::Value(screenArea("2", {0, 0, 1, 1})->toDictionary())},
        {"1", lv::Value(screenArea("1", {0.3, 0.4, 0.2, 0.2})->toDictionary())},
        {"77", lv::Value(screenArea("77", {0.6, 0.7, 0.2, 0.2})->toDictionary())},
    };
    struct Case {
        const char* what;
        std::int64_t type;
        QString displayID;
        Fractions expected;
    };
    // Display 2 is 16:9, so its full stored area becomes 1 by 0.9. Display 1 matches the tablet's
    // 16:10, so its stored area is copied. The 3840 by 2160 union is also 16:9 and keeps the
    // all-screens y of 0.05.
    const Case cases[] = {
        {"all screens", MTabletGZQYPref::kScreenTypeAll, "all_screen", {0, 0.05, 1, 0.9}},
        {"one 16:9 display", MTabletGZQYPref::kScreenTypeSingle, "2", {0, 0, 1, 0.9}},
        {"the 16:10 main display copies its area", MTabletGZQYPref::kScreenTypeSingle, "1", {0.3, 0.4, 0.2, 0.2}},
        {"a display that is gone: all screens, through the all-screens area",
         MTabletGZQYPref::kScreenTypeSingle,
         "77",
         {0, 0.05, 1, 0.9}},
    };
    for (const Case& c : cases) {
        area.mScreenType = c.type;
        area.mDisplayID_str = c.displayID;
        const std::shared_ptr<MTabletGZQYBoardModel> model =
            board(MTabletGZQYBoardModel::BoardType::ScreenProportion, {});
        EXPECT_TRUE(handler->gzqyScaleChangedForModel(*model, screens)) << c.what;
        expectFractions(*model, c.expected, c.what);
    }
}

TEST_F(WorkAreaRefitTest, WithoutUsableSizesTheAreaStaysAsItWas)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Fractions before{0.1, 0.2, 0.3, 0.4};
    struct Case {
        const char* what;
        std::vector<DisplayInfo> displays;
        std::int64_t screenType;
        QSizeF tablet;
        bool tabletInfo;
    };
    const std::vector<DisplayInfo> fullHD = {display(1, "eDP-1", {0, 0, 1920, 1080}, true)};
    // A sleeping display is the only one listed, so no display is usable.
    DisplayInfo asleep = display(1, "eDP-1", {0, 0, 1920, 1080}, true);
    asleep.asleep = true;
    // Each case lacks one usable size: every display is asleep, screen type 7 matches neither
    // choice, a display is 0 high, or the tablet width or height is zero, NaN, infinite or
    // negative, or tabletInfo_pref is missing.
    const Case cases[] = {
        {"no display for all screens", {asleep}, MTabletGZQYPref::kScreenTypeAll, {16000, 10000}, true},
        {"no display for one display", {asleep}, MTabletGZQYPref::kScreenTypeSingle, {16000, 10000}, true},
        {"an unknown screen choice", fullHD, 7, {16000, 10000}, true},
        {"a display of no height",
         {display(1, "eDP-1", {0, 0, 1920, 0}, true)},
         MTabletGZQYPref::kScreenTypeSingle,
         {16000, 10000},
         true},
        {"a tablet of no width", fullHD, MTabletGZQYPref::kScreenTypeAll, {0, 10000}, true},
        {"a tablet of no height", fullHD, MTabletGZQYPref::kScreenTypeAll, {16000, 0}, true},
        {"a tablet width not a number", fullHD, MTabletGZQYPref::kScreenTypeAll, {nan, 10000}, true},
        {"an infinite tablet height", fullHD, MTabletGZQYPref::kScreenTypeAll, {16000, inf}, true},
        {"a negative tablet width", fullHD, MTabletGZQYPref::kScreenTypeAll, {-16000, 10000}, true},
        {"no tablet information", fullHD, MTabletGZQYPref::kScreenTypeAll, {16000, 10000}, false},
    };
    for (const Case& c : cases) {
        useDisplays(c.displays);
        const LVScreenObserver screens;
        const std::shared_ptr<MPrefHandler> handler = document({0, 0, 1, 1}, c.tablet.width(), c.tablet.height());
        handler->tablet_gzqy_pref->mScreenType = c.screenType;
        if (!c.tabletInfo)
            handler->tabletInfo_pref = nullptr;
        const std::shared_ptr<MTabletGZQYBoardModel> model =
            board(MTabletGZQYBoardModel::BoardType::ScreenProportion, before);
        // Each case must fail with a message and leave all four fractions at their before values,
        // so a bad size never writes a degenerate area.
        const lv::Result<void> refit = handler->gzqyScaleChangedForModel(*model, screens);
        EXPECT_FALSE(refit) << c.what;
        EXPECT_FALSE(refit.error().isEmpty()) << c.what;
        expectFractions(*model, before, c.what);
    }
}

TEST_F(WorkAreaRefitTest, EveryRotationsProportionalAreaIsRefittedAndCustomAreasAreLeftAlone)
{
    useDisplays({display(1, "eDP-1", {0, 0, 1920, 1080}, true)});
    const LVScreenObserver screens;
    const std::shared_ptr<MPrefHandler> handler = document({0, 0, 1, 1});
    MTabletGZQYPref& area = *handler->tablet_gzqy_pref;
    // A custom board as a raw dictionary, with an extra key that must survive the refresh
    // untouched.
    const lv::Dictionary custom{{"mType", lv::Value(1)},
                                {"offset_x_scale", lv::Value(0.1)},
                                {"offset_y_scale", lv::Value(0.2)},
                                {"offset_width_scale", lv::Value(0.3)},
                                {"offset_height_scale", lv::Value(0.4)},
                                {"kept", lv::Value("as stored")}};
    // The 0-degree board starts at 0.5 throughout; the refresh replaces it with 0, 0, 1, 0.9 to
    // match the 16:9 screen.
    area.setupBoardModel(board(MTabletGZQYBoardModel::BoardType::ScreenProportion, {0.5, 0.5, 0.5, 0.5}), "0");
    area.setupBoardModel(board(MTabletGZQYBoardModel::BoardType::ScreenProportion, {}), "90");
    area.rotateDegrees_board_dict->insert_or_assign("180", lv::Value(custom));
    // A value that is not a board dictionary at all, which the refresh must skip rather than fail
    // on.
    area.rotateDegrees_board_dict->insert_or_assign("270", lv::Value("no area"));

    // One call walks every entry of rotateDegrees_board_dict and refits only the screen-proportion
    // boards.
    handler->refreshBoardGZQYScaleForScreenBoardType(screens);

    // Turned a quarter the tablet is drawn 10000 wide and 16000 high: 16:9 fills its width, 5625 high.
    for (const auto& [degrees, expected] : {std::pair<std::int64_t, Fractions>{0, {0, 0, 1, 0.9}},
                                            std::pair<std::int64_t, Fractions>{90, {0, 0, 1, 5625.0 / 16000}}}) {
        const std::shared_ptr<MTabletGZQYBoardModel> refitted = area.getBoardModelWithDegrees(degrees);
        ASSERT_TRUE(refitted);
        EXPECT_EQ(refitted->mType, MTabletGZQYBoardModel::BoardType::ScreenProportion);
        expectFractions(*refitted, expected, "a proportional area");
    }
    EXPECT_TRUE(area.rotateDegrees_board_dict->at("180") == lv::Value(custom));
    EXPECT_TRUE(area.rotateDegrees_board_dict->at("270") == lv::Value("no area"));
    // Still four entries: the refresh neither added nor removed any.
    EXPECT_EQ(area.rotateDegrees_board_dict->size(), 4u);
}

TEST_F(WorkAreaRefitTest, ADisplayChangeRefitsEveryCachedDocumentAndSavesTheCurrentOne)
{
    MPrefManager store;
    // Gives each loaded document a 16000 by 10000 tablet and a screen-proportion board over the
    // whole tablet, which is read back below at 0 degrees.
    const auto proportional = [](MPrefHandler& handler) {
        handler.tabletInfo_pref->maxWidth = 16000;
        handler.tabletInfo_pref->maxHeight = 10000;
        handler.tablet_gzqy_pref->setupBoardModel(
            board(MTabletGZQYBoardModel::BoardType::ScreenProportion, {0, 0, 1, 1}));
    };
    auto first = std::make_shared<MHIDDevice>();
    first->modelName = kModelKT201;
    store.loadPrefWithDevice(first);
    // Held here so the kModelKT201 document can still be checked after the kModelKT202 load makes
    // another document current.
    const std::shared_ptr<MPrefHandler> earlier = store.mPrefHandler();
    ASSERT_TRUE(earlier);
    proportional(*earlier);
    auto second = std::make_shared<MHIDDevice>();
    second->modelName = kModelKT202;
    store.loadPrefWithDevice(second);
    ASSERT_TRUE(store.mPrefHandler());
    proportional(*store.mPrefHandler());
    // The earlier model's file bytes before the change, kept to show later that they were not
    // rewritten.
    const QString earlierFile = MPrefManager::prefPathWithKey(kModelKT201);
    QFile earlierOnDisk(earlierFile);
    ASSERT_TRUE(earlierOnDisk.open(QIODevice::ReadOnly));
    const QByteArray earlierBytes = earlierOnDisk.readAll();
    earlierOnDisk.close();

    // One 16:9 display replaces the fake defaults; after settling, both documents should hold 0,
    // 0, 1, 0.9.
    changeDisplays({display(1, "eDP-1", {0, 0, 1920, 1080}, true)});

    for (const auto& handler : {earlier, store.mPrefHandler()})
        expectFractions(*handler->tablet_gzqy_pref->getBoardModelWithDegrees(0), {0, 0, 1, 0.9}, "in memory");
    // Reads the current model's file as written by the save that the change triggered.
    const lv::Result<lv::Value> saved = lv::PropertyList::readFile(store.prefPath());
    ASSERT_TRUE(saved);
    const lv::Value& savedBoard = (*saved)["tablet_gzqy_pref"]["rotateDegrees_board_dict"]["0"];
    EXPECT_DOUBLE_EQ(savedBoard["offset_height_scale"].toReal(), 0.9);
    ASSERT_TRUE(earlierOnDisk.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlierOnDisk.readAll(), earlierBytes) << "another model's file waits for its next save";
}

} // namespace
