/*
 * Checks the driver core over the fake platform with a KT202 whose settings file a user has
 * already changed. writeChangedSettingsFile builds that file from the bundle default and writes it
 * where the manager looks for the model's preferences. The fixture writes it before connecting, so
 * the store loads it on connect. Tests then drive the simulated pen, tablet and displays and read
 * the outcome from the store, the event sink and the file on disk. Scheduled work runs only when a
 * test runs the fake scheduler.
 */
#include "support/DesktopEvents.h"
#include "support/Functions.h"
#include "support/Models.h"
#include "support/TabletRoad.h"

#include "common/core/Bundle.h"
#include "common/core/PropertyList.h"
#include "platform/ChangeCoalescer.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletGZQYBoardModel.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/SettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

// The KT202's bundle default as a user who changed it once has it on disk: the lower pen button is
// the eraser/brush toggle, the tablet reads as 16000 by 10000, and its area keeps the screen's
// proportions over the whole tablet.
void writeChangedSettingsFile()
{
    // The bundle keeps each model's default document under "MPref_" followed by the model name.
    const std::optional<lv::Value> defaults = lv::Bundle::main().plist(QStringLiteral("MPref_") + kModelKT202);
    ASSERT_TRUE(defaults);
    const auto document = lv::objectWithValue<MPrefHandler>(*defaults);
    ASSERT_TRUE(document && document->tabletInfo_pref && document->tablet_gzqy_pref);
    // 16000 by 10000 has the same 16:10 proportion as the 1600 x 1000 display the fixture sets, so
    // the board set up below fits with both scales at 1.
    document->tabletInfo_pref->maxWidth = 16000;
    document->tabletInfo_pref->maxHeight = 10000;

    auto profile = std::make_shared<MPenKJJModel>();
    profile->downKey = eraserToggle(kKeyE, "Eraser");
    // A fresh pref holding this one profile replaces whatever pen-button profiles the bundle
    // default had.
    document->pen_kjj_pref = std::make_shared<MPenKJJPref>();
    document->pen_kjj_pref->mKJJs = lv::makeSharedList<MPenKJJModel>({profile});

    MTabletGZQYPref& area = *document->tablet_gzqy_pref;
    area.mScreenType = MTabletGZQYPref::kScreenTypeAll;
    area.mDisplayID_str = QString::fromLatin1(MTabletGZQYPref::kAllScreenID);
    area.mBoardDegrees = 0;
    auto board = std::make_shared<MTabletGZQYBoardModel>();
    board->mType = MTabletGZQYBoardModel::BoardType::ScreenProportion;
    board->offset_width_scale = 1;
    board->offset_height_scale = 1;
    area.setupBoardModel(board);
    // The ASSERT macros in this function only return from it, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop their own test on failure.
    ASSERT_TRUE(lv::SettingsFile::write(MPrefManager::prefPathWithKey(kModelKT202), document->toDictionary()));
}

// The application's own wiring over the fake platform: the device link, the store with its engine,
// and a KT202 plugged in once the wiring runs, on one 1600 x 1000 main display.
class DriverCoreTest : public ::testing::Test, public TabletRoad {
protected:
    void SetUp() override
    {
        // The display is in place before the tablet connects.
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        ASSERT_NO_FATAL_FAILURE(writeChangedSettingsFile());
        // The file must be on disk before this connect, because the first test expects the store's
        // document to carry the file's 16000 and not the bundle default.
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
    }

    // Keeps only key-down codes, in the order they were posted, and drops key-ups, so each press
    // of a key counts once.
    std::vector<std::int32_t> keysPressed()
    {
        std::vector<std::int32_t> keys;
        for (const SyntheticEvent& event : platform.eventSink().events()) {
            if (event.type == EventType::kKeyDown)
                keys.push_back(event.keyCode);
        }
        return keys;
    }

    void changeDisplays(QRectF frame)
    {
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), frame, true)});
        platform.displays().noteChange();
        // Advancing the fake clock by the coalescer's settle time makes the noted change due, and
        // runUntilIdle then runs what it scheduled, so a test can read the refit at once.
        platform.scheduler().advance(lv::platform::ChangeCoalescer::settleTime);
        platform.scheduler().runUntilIdle();
    }
};

TEST_F(DriverCoreTest, TheConnectedTabletIsTheStoresCurrentDeviceWithItsFileAndTheVersionDefault)
{
    ASSERT_TRUE(store->curDevice());
    EXPECT_EQ(store->curDevice(), manager->connectedDeviceWithVPID(kVpIdKT202));
    ASSERT_TRUE(store->mPrefHandler());
    EXPECT_EQ(store->mPrefHandler()->tabletInfo_pref->maxWidth, 16000) << "the user's file, not the bundle default";
    // Looking the handler up by model name yields the very handler the store holds as current.
    EXPECT_EQ(store->getPrefHandlerWithModelName(kModelKT202), store->mPrefHandler());
    EXPECT_EQ(lv::platform::Services::userDefaults().value(QLatin1String(MPrefManager::kVersionKey)).toLongLong(),
              MPrefManager::kPrefVersion);
}

TEST_F(DriverCoreTest, AHundredReportsReadTheSettingsFileAtMostOnce)
{
    // Fifty rounds of one hover and one touch make the hundred reports.
    for (int i = 0; i < 50; ++i) {
        pen.hover(8000, 5000);
        pen.touch(8000, 5000);
    }
    EXPECT_FALSE(platform.eventSink().events().empty());
    // parseCount counts parses of the settings file, so a result of at most one means every report
    // reuses what was parsed once.
    EXPECT_LE(store->settingsFileCache().parseCount(), 1u);
}

TEST_F(DriverCoreTest, TheEraserBrushToggleTakesTurns)
{
    // The pen hovers at the middle of the 16000 x 10000 tablet before the button presses.
    pen.hover(8000, 5000);
    for (int press = 0; press < 4; ++press) {
        pen.pressButton(PenButton::Lower);
        pen.releaseButton();
    }
    // The four presses alternate between the two keys, starting with B.
    EXPECT_EQ(keysPressed(), (std::vector{kKeyB, kKeyE, kKeyB, kKeyE}));
}

TEST_F(DriverCoreTest, ADisplayChangeRefitsAndSavesTheCurrentDocument)
{
    changeDisplays({0, 0, 1920, 1080});

    // A 16:10 tablet on a 16:9 screen keeps the screen's proportions over nine tenths of its height.
    const auto board = store->mPrefHandler()->tablet_gzqy_pref->getBoardModelWithDegrees(0);
    // Traced: the tablet's full 16000 width times 1080 / 1920 is 9000, which is 0.9 of its 10000
    // height.
    ASSERT_TRUE(board);
    EXPECT_DOUBLE_EQ(board->offset_height_scale, 0.9);
    // Reading the file back shows the refit reached disk as well as the document in memory.
    const lv::Result<lv::Value> saved = lv::PropertyList::readFile(store->prefPath());
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ((*saved)["tablet_gzqy_pref"]["rotateDegrees_board_dict"]["0"]["offset_height_scale"].toReal(),
                     0.9);
}

TEST_F(DriverCoreTest, UnpluggingAndPluggingInAgainFollowsTheDevice)
{
    tablet->unplug();
    // Running the scheduler delivers the unplug to the store before the check.
    platform.scheduler().runUntilIdle();
    EXPECT_FALSE(store->curDevice());

    tablet->plugIn();
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(store->curDevice(), manager->connectedDeviceWithVPID(kVpIdKT202));
    // After plugging in again, the store has loaded a document for the device once more.
    EXPECT_TRUE(store->mPrefHandler());
}

} // namespace
} // namespace lv::test
