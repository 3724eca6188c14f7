/*
 * Tests the tablet work-area page through WorkAreaPageFixture. open plugs a tablet in over fake
 * displays, with an optional edit of the stored area first. The tests then use the pull-downs
 * (choose counts entries from 1), buttons and the two MGZQYView editors. They check the stored
 * MTabletGZQYPref through area(), whether a save happened, titles and shown controls. Covered are
 * the display choice and its fallback, proportional fitting, custom areas, rotations, calibration
 * buttons, having no displays, skin changes and saving on hide.
 */
#include "RectNear.h"
#include "WorkAreaPageFixture.h"
#include "platform/QtPrinters.h"

#include "common/core/LVScreenObserver.h"
#include "common/core/PropertyList.h"
#include "common/widgets/LVPopUpButton.h"
#include "pages/workarea/MTabletScreenView.h"
#include "prefs/MPrefHandler.h"

#include <cmath>

namespace lv::test {
namespace {

using lv::platform::DisplayInfo;
using lv::platform::FakeDisplays;

// A display id as the window system's connector hash gives them: beyond what a signed 32-bit number holds.
constexpr std::uint32_t kLargeID = 3141592653u;

// The main display sits at the origin; the right one at x 1920 carries kLargeID.
DisplayInfo mainDisplay() { return FakeDisplays::display(1, "eDP-1", {0, 0, 1920, 1080}, true, true); }
DisplayInfo rightDisplay(const QString& name = QStringLiteral("DP-2"))
{
    // The last argument lets a test give the display a different name, such as the pen display's
    // own screen.
    return FakeDisplays::display(kLargeID, name, {1920, 0, 1920, 1080}, false, false, QStringLiteral("DP-2"));
}

using WorkAreaPage = WorkAreaPageFixture;

// With one display the pull-down has no all-screens entry, and choosing the display keeps the
// all-screens type without saving.
TEST_F(WorkAreaPage, WithOneDisplayThePullDownHoldsItAloneAndChoosingItChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay()}));
    EXPECT_EQ(choices("mScreenPopUpBtn"), (QStringList{"eDP-1"}));
    EXPECT_EQ(area().mScreenType, MTabletGZQYPref::kScreenTypeAll);
    EXPECT_EQ(title("mScreenPopUpBtn"), "eDP-1") << "all screens are this one";

    forgetSaves();
    choose("mScreenPopUpBtn", 1);
    EXPECT_EQ(area().mScreenType, MTabletGZQYPref::kScreenTypeAll);
    EXPECT_FALSE(saved());
}

// The all-screens picture spans both displays, 3840 by 1080. At 200 high that is 3840 × 200 / 1080
// = 711.111, and one display gives 355.556.
TEST_F(WorkAreaPage, WithTwoDisplaysTheFirstChoiceIsAllScreensAndTheOthersAreTheDisplaysInOrder)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay(), rightDisplay()}));
    EXPECT_EQ(choices("mScreenPopUpBtn"), (QStringList{"全部屏幕", "eDP-1", "DP-2"}));
    EXPECT_EQ(title("mScreenPopUpBtn"), "全部屏幕");
    EXPECT_TRUE(
        rectNear(QRectF(QPointF(), page->findChild<MTabletScreenView*>("mScreenView")->mSize()), {0, 0, 711.111, 200}));

    forgetSaves();
    choose("mScreenPopUpBtn", 3);
    EXPECT_EQ(area().mScreenType, MTabletGZQYPref::kScreenTypeSingle);
    // kLargeID is above 2147483647, so it keeps its value only as an unsigned number.
    EXPECT_EQ(area().mDisplayID_str, "3141592653") << "the id in unsigned decimal";
    EXPECT_EQ(title("mScreenPopUpBtn"), "DP-2");
    EXPECT_TRUE(saved());
    EXPECT_TRUE(
        rectNear(QRectF(QPointF(), page->findChild<MTabletScreenView*>("mScreenView")->mSize()), {0, 0, 355.556, 200}));

    // Choosing the display already chosen neither changes nor saves anything.
    forgetSaves();
    choose("mScreenPopUpBtn", 3);
    EXPECT_FALSE(saved()) << "the display chosen already";

    choose("mScreenPopUpBtn", 1);
    EXPECT_EQ(area().mScreenType, MTabletGZQYPref::kScreenTypeAll);
    EXPECT_EQ(area().mDisplayID_str, "all_screen");
    EXPECT_EQ(title("mScreenPopUpBtn"), "全部屏幕");
    EXPECT_TRUE(saved());
}

// The page is destroyed and a fresh MPrefManager reads the saved settings, so the choice has to
// survive on disk.
TEST_F(WorkAreaPage, AChosenDisplayIsFoundAgainAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay(), rightDisplay()}));
    choose("mScreenPopUpBtn", 3);
    page.reset();

    MPrefManager restarted;
    restarted.followDevice(devices->curDevice());
    ASSERT_TRUE(restarted.mPrefHandler());
    const auto chosen = restarted.mPrefHandler()->tablet_gzqy_pref->getChosenScreen(*restarted.mScreenObserver());
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->mName, "DP-2");
}

// Before the page opens, display 1 gets its own area (0.1, 0.2, 0.5, 0.5), and then the large-id
// display is chosen.
TEST_F(WorkAreaPage, AChosenDisplayThatWentFallsBackToTheFirstKeepingTheAreaThatDisplayHad)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay(), rightDisplay()}, [](MTabletGZQYPref& pref) {
        pref.chooseDisplay(1);
        auto mainArea = pref.getScreenModelWithDisplayIDStr("1");
        mainArea->offset_x_scale = 0.1;
        mainArea->offset_y_scale = 0.2;
        mainArea->offset_width_scale = 0.5;
        mainArea->offset_height_scale = 0.5;
        pref.setupScreenModel(mainArea);
        pref.chooseDisplay(kLargeID);
    }));
    EXPECT_EQ(title("mScreenPopUpBtn"), "DP-2");

    // Once the chosen display is gone, the choice falls to display 1 and keeps the area it was
    // given earlier.
    changeDisplays({mainDisplay()});
    EXPECT_EQ(area().mScreenType, MTabletGZQYPref::kScreenTypeSingle);
    EXPECT_EQ(area().mDisplayID_str, "1");
    const auto mainArea = area().getScreenModelWithDisplayIDStr("1");
    ASSERT_TRUE(mainArea);
    EXPECT_DOUBLE_EQ(mainArea->offset_x_scale, 0.1) << "not overwritten by the template";
    EXPECT_DOUBLE_EQ(mainArea->offset_width_scale, 0.5);
    EXPECT_EQ(title("mScreenPopUpBtn"), "eDP-1");
    const auto& editor = control<MGZQYView>("screen_gzqy_view");
    // One display draws 355.556 by 200: 0.1 × 355.556 = 35.556, 0.2 × 200 = 40, 0.5 × 355.556 =
    // 177.778 and 0.5 × 200 = 100.
    EXPECT_TRUE(rectNear(editor.gzqyFrame(), {35.556, 40, 177.778, 100}));

    // The fallback is written to the settings file, not only held in memory.
    const lv::Result<lv::Value> file = lv::PropertyList::readFile(store->prefPath());
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)["tablet_gzqy_pref"]["mDisplayID_str"].toString(), "1") << "saved";
}

// A single-screen choice still on the template key resolves to the first display and gets an area
// for it.
TEST_F(WorkAreaPage, AOneDisplayChoiceStillOnTheTemplateTakesTheFirstDisplay)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay(), rightDisplay()}, [](MTabletGZQYPref& pref) {
        pref.mScreenType = MTabletGZQYPref::kScreenTypeSingle;
        pref.mDisplayID_str = QString::fromLatin1(MTabletGZQYPref::kSingleScreenTemplateKey);
    }));
    EXPECT_EQ(area().mDisplayID_str, "1");
    EXPECT_TRUE(area().getScreenModelWithDisplayIDStr("1"));
    EXPECT_EQ(title("mScreenPopUpBtn"), "eDP-1");
}

// In proportion mode the tablet area follows the screen area's shape. Resizing the screen area
// refits the tablet area, while moving it does not.
TEST_F(WorkAreaPage, InProportionModeMovingTheScreenAreaKeepsTheTabletAreaAndResizingRefitsIt)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay()}));
    auto& screen = control<MGZQYView>("screen_gzqy_view");
    auto& board = control<MGZQYView>("board_gzqy_view");
    ASSERT_FALSE(board.maxFrame().isEmpty());
    EXPECT_FALSE(board.canDragResize()) << "a proportional tablet area only moves";
    const QSizeF b = board.maxFrame().size();
    // The 16:9 display over the 16:10 tablet (50800 by 31750): the whole width, 9/10 of the height, top-aligned.
    EXPECT_TRUE(rectNear(board.gzqyFrame(), {0, b.height() * 0.1, b.width(), b.height() * 0.9}));
    EXPECT_NEAR(area().getBoardModelWithDegrees(0)->offset_height_scale, 0.9, 1e-12);

    // A press at x 2 grabs the screen area's left handle, so this is a resize by 100 points, not a
    // move.
    drag(screen, {2, 100}, {102, 100});
    const double xShare = 100 / screen.maxFrame().width();
    const auto screenArea = area().getScreenModelWithDisplayIDStr("all_screen");
    EXPECT_NEAR(screenArea->offset_x_scale, xShare, 1e-9);
    EXPECT_FALSE(area().boardLastDragIsMoved);
    // The screen area, 1920 (1 - xShare) by 1080, is now narrower than the tablet: its whole height.
    const double widthShare = (1 - xShare) * 1920 / 1080 * 31750 / 50800;
    // The refit takes the whole height and the width the screen area's shape needs. It starts at
    // the screen area's x share unless that would run past the right edge.
    const QRectF refitted(std::min(xShare, 1 - widthShare), 0, widthShare, 1);
    const auto boardArea = area().getBoardModelWithDegrees(0);
    EXPECT_NEAR(boardArea->offset_x_scale, refitted.x(), 1e-9);
    EXPECT_NEAR(boardArea->offset_y_scale, 0, 1e-9);
    EXPECT_NEAR(boardArea->offset_width_scale, refitted.width(), 1e-9);
    EXPECT_NEAR(boardArea->offset_height_scale, 1, 1e-9);
    const QRectF drawn(refitted.x() * b.width(), 0, refitted.width() * b.width(), b.height());
    EXPECT_TRUE(rectNear(board.gzqyFrame(), drawn));

    // A press inside the area away from the handles moves it, which sets boardLastDragIsMoved and
    // leaves the tablet area as drawn.
    drag(screen, {200, 100}, {150, 80});
    EXPECT_TRUE(area().boardLastDragIsMoved);
    EXPECT_TRUE(rectNear(board.gzqyFrame(), drawn)) << "a moved screen area leaves the tablet area";
}

// A tablet on a 1920 by 1080 display, its area kept in the screen's proportions, at a rotation; the fractions of
// the tablet as drawn (origin bottom-left) that fit the display's size to the tablet's own range, whatever whole
// points the picture is drawn in.
struct ProportionalFitCase {
    const char* name;
    QString vpID;
    QString display;
    int rotationChoice;
    std::int64_t degrees;
    // The expected area as fractions of the tablet, x and y from the bottom-left.
    QRectF fractions;
};

class ProportionalTabletArea : public WorkAreaPageFixture, public ::testing::WithParamInterface<ProportionalFitCase> {};

TEST_P(ProportionalTabletArea, IsFittedFromTheTabletsAndTheDisplaysOwnSizes)
{
    const ProportionalFitCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(c.vpID, {FakeDisplays::display(1, c.display, {0, 0, 1920, 1080}, true, true)}));
    // Rotation entries count from 1: 1 is 0 degrees and 2 is 90 degrees.
    choose("mBoardDegreesPopUpBtn", c.rotationChoice);
    const auto board = area().getBoardModelWithDegrees(c.degrees);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->mType, MTabletGZQYBoardModel::BoardType::ScreenProportion);
    EXPECT_TRUE(
        rectNear({board->offset_x_scale, board->offset_y_scale, board->offset_width_scale, board->offset_height_scale},
                 c.fractions, 1e-6));
    const auto& editor = control<MGZQYView>("board_gzqy_view");
    const QSizeF b = editor.maxFrame().size();
    EXPECT_TRUE(rectNear(editor.gzqyFrame(), {c.fractions.x() * b.width(), c.fractions.y() * b.height(),
                                              c.fractions.width() * b.width(), c.fractions.height() * b.height()}));
}

// For 90 degrees, 31750 × 1080 / 1920 = 17859.375, and 17859.375 / 50800 = 0.3515625. Top-aligned
// in y-up, that puts y at 1 - 0.3515625.
INSTANTIATE_TEST_SUITE_P(
    WorkAreaPage, ProportionalTabletArea,
    ::testing::Values(
        // 34420 / 19360 and 1920 / 1080 agree to the hundredth: the whole tablet.
        ProportionalFitCase{"TD156OnItsOwnScreen", kVpIdTD156, kTD156ScreenName, 1, 0, {0, 0, 1, 1}},
        ProportionalFitCase{"KT202", kVpIdKT202, "eDP-1", 1, 0, {0, 0.1, 1, 0.9}},
        // Turned upright, 31750 wide and 50800 high: the whole width, 31750 / (16 / 9) high, at the top.
        ProportionalFitCase{"KT202At90Degrees", kVpIdKT202, "eDP-1", 2, 90, {0, 1 - 0.3515625, 1, 0.3515625}}),
    [](const ::testing::TestParamInfo<ProportionalFitCase>& info) { return std::string(info.param.name); });

// The whole-tablet button shows only for a custom tablet area. Entry 2 makes the area custom and
// resizable, and entry 1 goes back to screen proportion.
TEST_F(WorkAreaPage, TheWholeTabletButtonShowsOnlyForACustomAreaAndRestoreMakesTheWholeAreasCustom)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay()}));
    EXPECT_EQ(title("mBoardTypePopUpBtn"), "屏幕比例");
    EXPECT_FALSE(shown("mBoardAllGZQYBtn"));

    forgetSaves();
    choose("mBoardTypePopUpBtn", 2);
    EXPECT_EQ(area().getBoardModelWithDegrees(0)->mType, MTabletGZQYBoardModel::BoardType::Custom);
    EXPECT_EQ(title("mBoardTypePopUpBtn"), "自定义");
    EXPECT_TRUE(shown("mBoardAllGZQYBtn"));
    EXPECT_TRUE(control<MGZQYView>("board_gzqy_view").canDragResize());
    EXPECT_TRUE(saved());

    choose("mBoardTypePopUpBtn", 1);
    EXPECT_FALSE(shown("mBoardAllGZQYBtn"));

    auto& screen = control<MGZQYView>("screen_gzqy_view");
    drag(screen, {2, 100}, {102, 100});
    forgetSaves();
    // After the screen area is resized, redoBtn resets both the tablet area and the all-screens
    // area to the whole range and leaves the tablet area custom.
    click("redoBtn");
    const auto board = area().getBoardModelWithDegrees(0);
    EXPECT_EQ(board->mType, MTabletGZQYBoardModel::BoardType::Custom);
    EXPECT_DOUBLE_EQ(board->offset_x_scale, 0);
    EXPECT_DOUBLE_EQ(board->offset_y_scale, 0);
    EXPECT_DOUBLE_EQ(board->offset_width_scale, 1);
    EXPECT_DOUBLE_EQ(board->offset_height_scale, 1);
    EXPECT_DOUBLE_EQ(area().allScreen->offset_x_scale, 0);
    EXPECT_DOUBLE_EQ(area().allScreen->offset_width_scale, 1);
    EXPECT_TRUE(shown("mBoardAllGZQYBtn"));
    EXPECT_EQ(title("mBoardTypePopUpBtn"), "自定义");
    EXPECT_TRUE(saved());
}

TEST_F(WorkAreaPage, ARotationShowsItsPictureAndEditsItsOwnAreaOnly)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay()}));
    // The 0-degree area is kept so the check at the end can show that editing at 90 degrees leaves
    // it as it was.
    const lv::Dictionary unturned = area().getBoardModelWithDegrees(0)->toDictionary();
    const QRectF wide = control<MGZQYView>("board_gzqy_view").maxFrame();
    EXPECT_GT(wide.width(), wide.height());

    choose("mBoardDegreesPopUpBtn", 2);
    EXPECT_EQ(area().mBoardDegrees, 90);
    EXPECT_EQ(title("mBoardDegreesPopUpBtn"), QStringLiteral("90°"));
    auto& board = control<MGZQYView>("board_gzqy_view");
    EXPECT_LT(board.maxFrame().width(), board.maxFrame().height()) << "the tablet drawn upright";

    choose("mBoardTypePopUpBtn", 2);
    const QRectF drawn = board.gzqyFrame();
    const double middle = drawn.y() + drawn.height() / 2;
    // The press is just inside the right edge, on the right handle, and the drag to x 10 stops at
    // the minimum width. That minimum is a fifth, 0.2, of the upright tablet's width.
    drag(board, {drawn.x() + drawn.width() - 2, middle}, {10, middle});
    const auto turned = area().getBoardModelWithDegrees(90);
    EXPECT_EQ(turned->mType, MTabletGZQYBoardModel::BoardType::Custom);
    EXPECT_NEAR(turned->offset_width_scale, 0.2, 1e-9) << "down to the minimum width";
    EXPECT_EQ(area().getBoardModelWithDegrees(0)->toDictionary(), unturned);
}

// The pen display's own screen is the right display, named kTD156ScreenName. Only when it is
// chosen (entry 3) do the calibration buttons show.
TEST_F(WorkAreaPage, TheCalibrationButtonsShowOnlyForThePenDisplaysOwnScreen)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdTD156, {mainDisplay(), rightDisplay(kTD156ScreenName)}));
    EXPECT_EQ(title("mScreenPopUpBtn"), kTD156ScreenName) << "a pen display starts on its own screen";
    EXPECT_TRUE(shown("calibrationBtn"));
    EXPECT_TRUE(shown("defaultCalibrationBtn"));

    choose("mScreenPopUpBtn", 1);
    EXPECT_FALSE(shown("calibrationBtn"));
    EXPECT_FALSE(shown("defaultCalibrationBtn"));
    choose("mScreenPopUpBtn", 2);
    EXPECT_FALSE(shown("calibrationBtn"));

    choose("mScreenPopUpBtn", 3);
    ASSERT_TRUE(shown("calibrationBtn"));
    click("calibrationBtn");
    EXPECT_EQ(calibrationsOpened, 1);

    // The calibration is cleared first, so the default button visibly creates a transform and
    // saves it.
    store->mPrefHandler()->calibration.reset();
    forgetSaves();
    click("defaultCalibrationBtn");
    EXPECT_TRUE(store->mPrefHandler()->getCalibrationTransform());
    EXPECT_TRUE(saved());
}

// With no displays the screen picture has no size and the title is empty. The area buttons still
// turn the tablet area into a custom whole area, but no display area is stored with a zero size:
// its shares stay finite and the single-screen entries are unchanged.
TEST_F(WorkAreaPage, WithoutDisplaysNothingIsStoredAndNoCalibrationIsOffered)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {}, [](MTabletGZQYPref& pref) { pref.chooseDisplay(1); }));
    EXPECT_TRUE(page->findChild<MTabletScreenView*>("mScreenView")->mSize().isEmpty());
    EXPECT_EQ(title("mScreenPopUpBtn"), "");
    EXPECT_FALSE(shown("calibrationBtn")) << "an empty title is no pen display's screen";

    const lv::Dictionary before = area().toDictionary();
    click("allScreenGZQYBtn");
    click("redoBtn");
    const auto board = area().getBoardModelWithDegrees(0);
    EXPECT_EQ(board->mType, MTabletGZQYBoardModel::BoardType::Custom);
    EXPECT_DOUBLE_EQ(board->offset_width_scale, 1);
    const auto screenArea = area().getScreenModelWithDisplayIDStr("1");
    ASSERT_TRUE(screenArea);
    for (const double share : {screenArea->offset_x_scale, screenArea->offset_y_scale, screenArea->offset_width_scale,
                               screenArea->offset_height_scale})
        EXPECT_TRUE(std::isfinite(share));
    EXPECT_EQ(area().toDictionary().at("singleScreen_dict"), before.at("singleScreen_dict")) << "no zero size stored";
}

TEST_F(WorkAreaPage, ASkinChangeRepaintsThePageAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay()}));
    // Changing skinIndex and switching the theme repaints the page and its labels in the new
    // colours without reopening it.
    global.skinIndex = 1;
    themes.switchThemeWithType(global.skinIndex);
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(control("screenSettingLab").palette().color(QPalette::WindowText), QColor(0x1F, 0x29, 0x37));
}

TEST_F(WorkAreaPage, LeavingThePageSavesTheDocument)
{
    ASSERT_NO_FATAL_FAILURE(open(kVpIdKT202, {mainDisplay()}));
    // The page must have been shown, so that hiding it is a real leave that saves.
    page->show();
    forgetSaves();
    page->hide();
    EXPECT_TRUE(saved());
}

} // namespace
} // namespace lv::test
