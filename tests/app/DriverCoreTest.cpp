#include "app/DriverCore.h"
#include "common/core/Bundle.h"
#include "common/core/PropertyList.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/ChangeCoalescer.h"
#include "platform/Services.h"
#include "platform/UserDefaults.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletGZQYBoardModel.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/SettingsFile.h"
#include "simulator/SimulatedTablet.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using lv::platform::FakeDisplays;
using lv::platform::SyntheticEvent;
using Pen = SimulatedReports::PenSample;

constexpr auto kKT202 = "65520-514";
constexpr std::int32_t kEraserKey = 14;
constexpr std::int32_t kBrushKey = 11;

// The KT202's bundle default as a user who changed it once has it on disk: the lower pen button is
// the eraser/brush toggle, the tablet reads as 16000 by 10000, and its area keeps the screen's
// proportions over the whole tablet.
void writeChangedSettingsFile()
{
    const std::optional<lv::Value> defaults = lv::Bundle::main().plist(QStringLiteral("MPref_KT202"));
    ASSERT_TRUE(defaults);
    const auto document = lv::objectWithValue<MPrefHandler>(*defaults);
    ASSERT_TRUE(document && document->tabletInfo_pref && document->tablet_gzqy_pref);
    document->tabletInfo_pref->maxWidth = 16000;
    document->tabletInfo_pref->maxHeight = 10000;

    auto toggle = std::make_shared<MPrefKJJKeyModel>();
    toggle->mType = lv::FunctionType::EraserToggle;
    toggle->keycode = kEraserKey;
    toggle->mName = QStringLiteral("Eraser");
    auto profile = std::make_shared<MPenKJJModel>();
    profile->downKey = toggle;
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
    ASSERT_TRUE(lv::SettingsFile::write(MPrefManager::prefPathWithKey(QStringLiteral("KT202")),
                                        document->toDictionary()));
}

// The application's own wiring over the fake platform: the device link, the store with its engine,
// and a KT202 plugged in once the wiring runs, on one 1600 x 1000 main display.
class DriverCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        ASSERT_NO_FATAL_FAILURE(writeChangedSettingsFile());
        manager = std::make_unique<MHIDManager>();
        store = std::make_unique<MPrefManager>(MEventHandler::makeForStore);
        core = std::make_unique<DriverCore>(*manager, *store);
        ASSERT_TRUE(core->start());

        const auto entry = manager->supportDeviceWithVPID(QString::fromLatin1(kKT202));
        ASSERT_TRUE(entry);
        tablet = std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(),
                                                   SimulatedTabletProfile::fromTemplate(*entry, 3));
        tablet->plugIn();
        platform.scheduler().advance(DriverCore::kDevicesChangedDelay);
        platform.scheduler().runUntilIdle();
        ASSERT_TRUE(manager->connectedDeviceWithVPID(QString::fromLatin1(kKT202)));
    }

    void pen(lv::ReportCode code)
    {
        tablet->sendPenSample(Pen{code, 8000, 5000, 0, 0, 0});
        platform.scheduler().runUntilIdle();
    }

    std::vector<std::int32_t> keysPressed()
    {
        std::vector<std::int32_t> keys;
        for (const SyntheticEvent& event : platform.eventSink().events()) {
            if (event.type == 10)
                keys.push_back(event.keyCode);
        }
        return keys;
    }

    void changeDisplays(QRectF frame)
    {
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), frame, true)});
        platform.displays().noteChange();
        platform.scheduler().advance(lv::platform::ChangeCoalescer::settleTime);
        platform.scheduler().runUntilIdle();
    }

    lv::platform::FakePlatform platform;
    std::unique_ptr<MHIDManager> manager;
    std::unique_ptr<MPrefManager> store;
    std::unique_ptr<DriverCore> core;
    std::unique_ptr<SimulatedTablet> tablet;
};

TEST_F(DriverCoreTest, TheConnectedTabletIsTheStoresCurrentDeviceWithItsFileAndTheVersionDefault)
{
    ASSERT_TRUE(store->curDevice());
    EXPECT_EQ(store->curDevice(), manager->connectedDeviceWithVPID(QString::fromLatin1(kKT202)));
    ASSERT_TRUE(store->mPrefHandler());
    EXPECT_EQ(store->mPrefHandler()->tabletInfo_pref->maxWidth, 16000) << "the user's file, not the bundle default";
    EXPECT_EQ(store->getPrefHandlerWithModelName(QStringLiteral("KT202")), store->mPrefHandler());
    EXPECT_EQ(lv::platform::Services::userDefaults().value(QLatin1String(MPrefManager::kVersionKey)).toLongLong(),
              MPrefManager::kPrefVersion);
}

TEST_F(DriverCoreTest, AHundredReportsReadTheSettingsFileAtMostOnce)
{
    for (int i = 0; i < 50; ++i) {
        pen(lv::ReportCode::Hover);
        pen(lv::ReportCode::Touch);
    }
    EXPECT_FALSE(platform.eventSink().events().empty());
    EXPECT_LE(store->settingsFileCache().parseCount(), 1u);
}

TEST_F(DriverCoreTest, TheEraserBrushToggleTakesTurns)
{
    pen(lv::ReportCode::Hover);
    for (int press = 0; press < 4; ++press) {
        pen(lv::ReportCode::HoverLower);
        pen(lv::ReportCode::Hover);
    }
    EXPECT_EQ(keysPressed(), (std::vector{kBrushKey, kEraserKey, kBrushKey, kEraserKey}));
}

TEST_F(DriverCoreTest, ADisplayChangeRefitsAndSavesTheCurrentDocument)
{
    changeDisplays({0, 0, 1920, 1080});

    // A 16:10 tablet on a 16:9 screen keeps the screen's proportions over nine tenths of its height.
    const auto board = store->mPrefHandler()->tablet_gzqy_pref->getBoardModelWithDegrees(0);
    ASSERT_TRUE(board);
    EXPECT_DOUBLE_EQ(board->offset_height_scale, 0.9);
    const lv::Result<lv::Value> saved = lv::PropertyList::readFile(store->prefPath());
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ((*saved)["tablet_gzqy_pref"]["rotateDegrees_board_dict"]["0"]["offset_height_scale"].toReal(),
                     0.9);
}

TEST_F(DriverCoreTest, UnpluggingAndPluggingInAgainFollowsTheDevice)
{
    tablet->unplug();
    platform.scheduler().runUntilIdle();
    EXPECT_FALSE(store->curDevice());

    tablet->plugIn();
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(store->curDevice(), manager->connectedDeviceWithVPID(QString::fromLatin1(kKT202)));
    EXPECT_TRUE(store->mPrefHandler());
}

} // namespace
