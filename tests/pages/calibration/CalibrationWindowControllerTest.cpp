/*
 * Drives CalibrationWindowController over the fake platform, with a simulated TD156 pen display
 * plugged in and its settings loaded into the store. The pen helper turns a point of the window
 * into raw tablet units and sends it through the simulated HID device. Each test then checks the
 * crosshair index, the label text, the stored transform and the saved settings file. The scheduler
 * is run until idle after each step; the close delay and the display settle time are reached only
 * by advancing it on purpose.
 */
#include "pages/calibration/CalibrationWindowController.h"

#include "common/core/PropertyList.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "device/MHIDManager.h"
#include "pages/calibration/CalibrationWindowContentView.h"
#include "platform/ChangeCoalescer.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "simulator/SimulatedTablet.h"
#include "support/DialogWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using lv::platform::FakeDisplays;

const QString kVpIdTD156 = QStringLiteral("65520-769");
// TD156's raw size.
constexpr double kTabletWidth = 34420;
// pen() maps window points onto this raw size. The centre (150, 150) of a 1920x1080 window becomes
// x = round(150 / 1920 * 34420) = 2689 and y = round(150 / 1080 * 19360) = 2689.
constexpr double kTabletHeight = 19360;

// The pen display TD156 plugged in, its own screen connected, and its settings the store's current document.
struct CalibrationWindowTest : ::testing::Test {
    // By default one display stands at 0, 0, 1920, 1080 under the pen display's name, and the
    // window is expected to cover it.
    void SetUp() override { start({FakeDisplays::display(5, QStringLiteral("Torla 15.6"), {0, 0, 1920, 1080}, true)}); }
    void start(std::vector<lv::platform::DisplayInfo> displays)
    {
        // Displays are set first because the window takes its geometry from the pen display's
        // screen when it is made.
        platform.displays().setDisplays(std::move(displays));
        store = std::make_unique<MPrefManager>();
        // Device handling must be running before the tablet is plugged in, so the manager sees it
        // arrive and makes it current.
        devices->startWorking();
        // As the application runs: device changes are handled, so a tablet that leaves is no longer current.
        devices->setNeedDevicesChanged(true);
        tablet = std::make_unique<SimulatedTablet>(
            platform.hid(), platform.scheduler().mainQueue(),
            SimulatedTabletProfile::fromTemplate(*devices->supportDeviceWithVPID(kVpIdTD156), 3));
        tablet->plugIn();
        // Settling lets the plug-in be handled, so curDevice() is the TD156 when the store loads
        // its settings.
        settle();
        store->loadPrefWithDevice(devices->curDevice());
        // The window is made only after the store holds the device's document, since calibration
        // is stored into that document.
        window = std::make_unique<CalibrationWindowController>(*devices, *store);
        settle();
    }
    void settle() { platform.scheduler().runUntilIdle(); }
    // The window system settles its changes before it reports them.
    void changeDisplays()
    {
        platform.displays().noteChange();
        // Advancing by the coalescer's settle time is what releases the display change to its
        // listeners; without it the change is never reported.
        platform.scheduler().advance(lv::platform::ChangeCoalescer::settleTime);
        settle();
    }
    // The pen taps (or hovers) at a point of the window given from its top-left corner.
    void pen(QPointF fromTop, lv::ReportCode code = lv::ReportCode::Touch)
    {
        // The window's current size is used, so taps stay correct when a test builds the window on
        // another screen.
        const QSize size = window->size();
        tablet->sendPenSample({.code = code,
                               .x = std::uint16_t(std::lround(fromTop.x() / size.width() * kTabletWidth)),
                               .y = std::uint16_t(std::lround(fromTop.y() / size.height() * kTabletHeight)),
                               .pressure = 500,
                               .tiltX = 0,
                               .tiltY = 0});
        settle();
    }
    // For the first crosshair at (75, 75, 150, 150) the centre is (150, 150).
    QPointF crosshairCentre() const { return QRectF(window->frontSightView().geometry()).center(); }
    void tapEveryCrosshair()
    {
        // The index is checked before each tap, so a tap that is not taken stops the helper at
        // once instead of shifting all later taps.
        for (int index = 0; index < CalibrationSession::kPositions; ++index) {
            ASSERT_EQ(window->curIndex(), index);
            pen(crosshairCentre());
        }
    }
    // Gives nullopt when the settings file cannot be read or holds no non-null calibration entry.
    std::optional<lv::Value> savedCalibration() const
    {
        const lv::Result<lv::Value> file = lv::PropertyList::readFile(store->prefPath());
        if (!file)
            return std::nullopt;
        const lv::Value calibration = (*file)[QStringLiteral("calibration")];
        return calibration.isNull() ? std::nullopt : std::optional(calibration);
    }
    // The window must still be visible at first; only after kCloseDelay does it hide, stop running
    // and fall back to index 0.
    void closesAfterTheDelay()
    {
        EXPECT_TRUE(window->isVisible()) << "closes only a moment later";
        platform.scheduler().advance(CalibrationWindowController::kCloseDelay);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->isRunning());
        EXPECT_EQ(window->curIndex(), 0);
    }

    // Members are destroyed in reverse order, so the window, tablet, store and devices all go
    // before the fake platform they use.
    lv::platform::FakePlatform platform;
    std::unique_ptr<MHIDManager> devices = std::make_unique<MHIDManager>();
    std::unique_ptr<MPrefManager> store;
    std::unique_ptr<SimulatedTablet> tablet;
    std::unique_ptr<CalibrationWindowController> window;
};

TEST_F(CalibrationWindowTest, FiveTapsStoreTheCalibrationAndSaveIt)
{
    EXPECT_EQ(window->geometry(), QRect(0, 0, 1920, 1080)) << "covers the pen display's own screen";
    window->showWindow();
    // While calibrating, the content view hides the cursor; it shows again once the fifth tap is
    // taken.
    EXPECT_TRUE(window->calibrationContentView().cursorHide());
    EXPECT_EQ(window->frontSightView().geometry(), QRect(75, 75, 150, 150));
    pen(crosshairCentre(), lv::ReportCode::Hover);
    EXPECT_EQ(window->curIndex(), 0) << "the tip up takes nothing";
    pen({1000, 500});
    EXPECT_EQ(window->curIndex(), 0) << "a tap outside the crosshair takes nothing";

    tapEveryCrosshair();
    EXPECT_EQ(window->curIndex(), 5);
    EXPECT_FALSE(window->frontSightView().isVisibleTo(window.get()));
    EXPECT_FALSE(window->calibrationContentView().cursorHide());
    EXPECT_EQ(window->frontLab().languageString(), "校准完成");
    const std::optional<lv::AffineTransform> stored = store->mPrefHandler()->getCalibrationTransform();
    ASSERT_TRUE(stored);
    // The first crosshair's centre, (150, 150) from the top, is (150, 930) from the bottom.
    const QPointF first = stored->map({150.0 / 1920 * kTabletWidth, 150.0 / 1080 * kTabletHeight});
    EXPECT_NEAR(first.x(), 150, 1.0);
    EXPECT_NEAR(first.y(), 930, 1.0);
    const std::optional<lv::Value> saved = savedCalibration();
    ASSERT_TRUE(saved);
    // Each of the six transform entries must be saved as a real number.
    for (const char* key : {"a", "b", "c", "d", "tx", "ty"})
        EXPECT_TRUE((*saved)[QString::fromLatin1(key)].isReal()) << key;
}

TEST_F(CalibrationWindowTest, ResetAfterAFinishedCalibrationClearsItAndStartsAgain)
{
    window->showWindow();
    tapEveryCrosshair();
    ASSERT_TRUE(savedCalibration());
    // The reset button is found by its object name.
    window->findChild<LVButton*>("resetButton")->click();
    EXPECT_EQ(window->curIndex(), 0);
    EXPECT_TRUE(window->frontSightView().isVisibleTo(window.get()));
    EXPECT_EQ(window->frontLab().languageString(), "请点击准星");
    // The reset empties both the document's calibration and the saved file's entry.
    EXPECT_FALSE(store->mPrefHandler()->calibration);
    EXPECT_FALSE(savedCalibration());
}

TEST_F(CalibrationWindowTest, EscapeTheCloseButtonAndUnpluggingEndItAndStoreNothing)
{
    const struct {
        const char* name;
        std::function<void(CalibrationWindowTest&)> ending;
    } cases[] = {
        {"Escape",
         [](auto& t) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&t.window->calibrationContentView(), &escape);
         }},
        {"close button", [](auto& t) { t.window->template findChild<LVButton*>("exitButton")->click(); }},
        {"unplugged",
         [](auto& t) {
             t.tablet->unplug();
             t.settle();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The unplug case leaves no current device, so the tablet is plugged in again before the
        // next case.
        if (!devices->curDevice()) {
            tablet->plugIn();
            settle();
        }
        window->showWindow();
        pen(crosshairCentre());
        // One tap is taken before each ending, so the test checks that partial taps are dropped
        // rather than stored.
        ASSERT_EQ(window->curIndex(), 1);
        c.ending(*this);
        closesAfterTheDelay();
        EXPECT_FALSE(store->mPrefHandler()->calibration);
    }
}

TEST_F(CalibrationWindowTest, EscapeWhileTheWindowIsHiddenDoesNothing)
{
    // The escape goes to an unrelated widget while the calibration window is hidden, and the
    // window must still show and run normally afterwards.
    QWidget other;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&other, &escape);
    window->showWindow();
    settle();
    EXPECT_TRUE(window->isRunning());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CalibrationWindowTest, TapsThatCannotBeFittedStoreNothingAndSaySo)
{
    // A screen of 300 points: every crosshair stands at one place, so the five taps span nothing.
    window.reset();
    platform.displays().setDisplays({FakeDisplays::display(5, QStringLiteral("Torla 15.6"), {0, 0, 300, 300}, true)});
    changeDisplays();
    window = std::make_unique<CalibrationWindowController>(*devices, *store);
    window->showWindow();
    tapEveryCrosshair();
    // All five taps land on the same raw point, the fit fails, and the label shows the failure
    // text while nothing is stored.
    EXPECT_EQ(window->frontLab().languageString(), "校准失败,请点击准星的中心后重试");
    EXPECT_FALSE(store->mPrefHandler()->calibration);
}

TEST_F(CalibrationWindowTest, WithoutThePenDisplaysScreenAnAlertSaysSoAndClosesTheWindow)
{
    window.reset();
    // Only the fake's single display remains, so the pen display's screen cannot be found.
    platform.displays().setDisplays(FakeDisplays::singleDisplay());
    changeDisplays();
    window = std::make_unique<CalibrationWindowController>(*devices, *store);
    // Plain show() is used here, and the alert must appear over the window itself.
    window->show();
    settle();
    ASSERT_EQ(platform.dialogs().showingAlertCount(), 1U);
    EXPECT_EQ(platform.dialogs().alerts().back().message, "请检查数位屏是否正常显示");
    EXPECT_EQ(lv::test::dialogWindow(platform.dialogs().alerts().back()), window.get()) << "over the window it closes";
    // Answering the alert ends the calibration, and the window closes after the usual delay.
    platform.dialogs().answerAlert(0);
    closesAfterTheDelay();
}

} // namespace
