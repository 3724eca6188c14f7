#include "support/Models.h"
#include "support/TabPagesRoad.h"

#include "common/core/Bundle.h"
#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "pages/calibration/CalibrationSession.h"
#include "pages/calibration/CalibrationWindowController.h"
#include "platform/ChangeCoalescer.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/SettingsFile.h"
#include "shell/MContentTabVC.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace lv::test {
namespace {

using lv::platform::DisplayInfo;
using lv::platform::FakeDisplays;

const QString kPenDisplayName = QStringLiteral("Torla 15.6");
// The TD156's range in raw units and its own screen.
constexpr double kTabletWidth = 34420;
constexpr double kTabletHeight = 19360;
constexpr QSizeF kScreenSize(1920, 1080);
// Where this pen display's pen reads off its picture: 12 points right of and 8 above the point under the tip.
constexpr QPointF kParallax(12, -8);

DisplayInfo penDisplay() { return FakeDisplays::display(5, kPenDisplayName, {0, 0, 1920, 1080}, true); }
DisplayInfo otherDisplay() { return FakeDisplays::display(6, QStringLiteral("DP-2"), {1920, 0, 1920, 1080}); }

// The TD156 whose settings were first written while its monitor was not yet counted: its work area stays on all
// screens, as shipped. The road is the application's own wiring, with its pages and their calibration window.
class PenDisplayCalibrationRoad : public ::testing::Test, public TabPagesRoad {
protected:
    void TearDown() override
    {
        page.reset();
        LVNibRegistry::unregisterNib(QStringLiteral("MTabContentTabletGZQYVC"));
    }
    // Call with ASSERT_NO_FATAL_FAILURE. `change` alters the shipped settings before they are written.
    void start(std::vector<DisplayInfo> displays, const std::function<void(MPrefHandler&)>& change = {})
    {
        platform.displays().setDisplays(std::move(displays));
        const std::optional<Value> defaults = Bundle::main().plist(QStringLiteral("MPref_") + kModelTD156);
        ASSERT_TRUE(defaults);
        const auto settings = objectWithValue<MPrefHandler>(*defaults);
        ASSERT_TRUE(settings && settings->tablet_gzqy_pref);
        ASSERT_EQ(settings->tablet_gzqy_pref->mScreenType, MTabletGZQYPref::kScreenTypeAll);
        if (change)
            change(*settings);
        ASSERT_TRUE(SettingsFile::write(MPrefManager::prefPathWithKey(kModelTD156), settings->toDictionary()));
        ASSERT_NO_FATAL_FAILURE(connect(kModelTD156));
        registerPages();
        page = LVNibRegistry::loadFormNibWithName<MContentTabVC>(QStringLiteral("MTabContentTabletGZQYVC"));
        ASSERT_TRUE(page);
        page->viewDidLoad();
    }
    void changeDisplays(std::vector<DisplayInfo> displays)
    {
        platform.displays().setDisplays(std::move(displays));
        platform.displays().noteChange();
        platform.scheduler().advance(platform::ChangeCoalescer::settleTime);
        platform.scheduler().runUntilIdle();
    }
    template <class Widget>
    Widget* control(const char* name) const
    {
        return page->findChild<Widget*>(QString::fromLatin1(name));
    }
    static CalibrationWindowController* calibrationWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* calibration = qobject_cast<CalibrationWindowController*>(window))
                return calibration;
        }
        return nullptr;
    }

    // The raw point the pen reports with its tip on a point of the screen (top-left origin): the uncalibrated
    // mapping of the whole tablet onto the screen puts it kParallax away.
    static QPointF rawUnderTheTip(QPointF onScreen)
    {
        const QPointF read = onScreen + kParallax;
        return {std::round(read.x() / kScreenSize.width() * kTabletWidth),
                std::round(read.y() / kScreenSize.height() * kTabletHeight)};
    }
    // Where the desktop gets the pen hovering with its tip on a point of the screen.
    QPointF landingOfTheTipOn(QPointF onScreen)
    {
        takeEvents();
        const QPointF raw = rawUnderTheTip(onScreen);
        pen.hover(raw.x(), raw.y());
        const std::vector<SyntheticEvent> events = takeEvents();
        EXPECT_FALSE(events.empty());
        return events.empty() ? QPointF(-1, -1) : events.back().position;
    }

    std::unique_ptr<MContentTabVC> page;
};

TEST_F(PenDisplayCalibrationRoad, FiveTapsOnThePenDisplayAloneMakeThePenLandOnTheCrosshairCentres)
{
    ASSERT_NO_FATAL_FAILURE(start({penDisplay()}));
    EXPECT_EQ(document().tablet_gzqy_pref->mScreenType, MTabletGZQYPref::kScreenTypeAll);
    EXPECT_EQ(control<LVPopUpButton>("mScreenPopUpBtn")->title(), kPenDisplayName);
    auto* calibrate = control<LVLanguageButton>("calibrationBtn");
    ASSERT_TRUE(calibrate && calibrate->isVisibleTo(page.get())) << "offered on the pen display's own screen";
    const QPointF first(150, 150);
    const QPointF uncalibrated = landingOfTheTipOn(first);
    EXPECT_NEAR(uncalibrated.x(), first.x() + kParallax.x(), 0.1);
    EXPECT_NEAR(uncalibrated.y(), first.y() + kParallax.y(), 0.1);

    calibrate->click();
    CalibrationWindowController* window = calibrationWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->geometry(), QRect(QPoint(0, 0), kScreenSize.toSize()));
    std::vector<QPointF> centres;
    for (int index = 0; index < CalibrationSession::kPositions; ++index) {
        ASSERT_EQ(window->curIndex(), index);
        const QPointF centre = QRectF(window->frontSightView().geometry()).center();
        centres.push_back(centre);
        const QPointF raw = rawUnderTheTip(centre);
        pen.touch(raw.x(), raw.y());
        pen.lift();
    }
    EXPECT_EQ(window->frontLab().languageString(), "校准完成");
    ASSERT_TRUE(document().getCalibrationTransform());

    for (const QPointF centre : centres) {
        const QPointF landed = landingOfTheTipOn(centre);
        EXPECT_NEAR(landed.x(), centre.x(), 0.1) << "crosshair at " << centre.x() << ", " << centre.y();
        EXPECT_NEAR(landed.y(), centre.y(), 0.1) << "crosshair at " << centre.x() << ", " << centre.y();
    }
}

TEST_F(PenDisplayCalibrationRoad, AllScreensOfTwoDisplaysMapAsBeforeAndTheCalibrationHoldsOnceThePenDisplayIsAlone)
{
    // A calibration that would put the whole tablet 100 points to the right on the pen display's screen, and the
    // whole tablet driving all screens.
    ASSERT_NO_FATAL_FAILURE(start({penDisplay(), otherDisplay()}, [](MPrefHandler& settings) {
        settings.setCalibrationTransform({kScreenSize.width() / kTabletWidth, 0, 0,
                                          -kScreenSize.height() / kTabletHeight, 100, kScreenSize.height()});
        auto board = settings.tablet_gzqy_pref->getBoardModelWithDegrees(0);
        board->mType = MTabletGZQYBoardModel::BoardType::Custom;
        settings.tablet_gzqy_pref->setupBoardModel(board);
    }));
    ASSERT_TRUE(document().getCalibrationTransform());
    EXPECT_FALSE(control<LVLanguageButton>("calibrationBtn")->isVisibleTo(page.get()));

    takeEvents();
    pen.hover(kTabletWidth / 2, kTabletHeight / 2);
    std::vector<SyntheticEvent> events = takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_NEAR(events.back().position.x(), 1920, 0.1) << "the middle of both displays side by side";
    EXPECT_NEAR(events.back().position.y(), 540, 0.1);

    changeDisplays({penDisplay()});
    EXPECT_EQ(document().tablet_gzqy_pref->mScreenType, MTabletGZQYPref::kScreenTypeAll);
    pen.hover(kTabletWidth / 2, kTabletHeight / 2);
    events = takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_NEAR(events.back().position.x(), 960 + 100, 0.1) << "through the calibration";
    EXPECT_NEAR(events.back().position.y(), 540, 0.1);
}

} // namespace
} // namespace lv::test
