/*
 * Checks the pressure page over a simulated tablet: the pen and mouse mode radios, the mouse-speed
 * slider and how its row looks in pen mode, the pen display's mode choices, the pressure readout
 * fed by the draw pad through the curve, and resetting the curve. The fixture plugs the tablet in,
 * runs the fake scheduler until idle and loads the preferences for that device; only then is the
 * page built, since it works on the store's current document. Checks read the model, widgets found
 * by object name, and the settings file read from disk again.
 */
#include "CurvePoints.h"
#include "support/Models.h"
#include "support/SkinPixels.h"

#include "common/core/Bundle.h"
#include "common/core/PropertyList.h"
#include "common/widgets/ColorHex.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "device/MHIDManager.h"
#include "pages/pen/MPenYGBezierView.h"
#include "pages/pen/MPenYGDrawView.h"
#include "pages/pen/MTabContentPenYGTJVC.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGBezierPoint.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletInfoPref.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedTablet.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QProgressBar>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The vendor and product id of the pen display, used by the pen-display test.
const QString kVpIdTD156 = QStringLiteral("65520-769");

// The pressure page over a tablet plugged in, whose settings are the store's current document.
struct PressurePageTest : ::testing::Test {
    void plug(const QString& vpID)
    {
        // The device manager starts before the tablet is plugged in.
        devices->startWorking();
        tablet = std::make_unique<SimulatedTablet>(
            platform.hid(), platform.scheduler().mainQueue(),
            SimulatedTabletProfile::fromTemplate(*devices->supportDeviceWithVPID(vpID), 3));
        tablet->plugIn();
        // The plug-in goes through the main queue, so it has to run before the current device is
        // read.
        platform.scheduler().runUntilIdle();
        // Loads the document for the plugged device, which the page and section then use.
        store->loadPrefWithDevice(devices->curDevice());
    }
    MTabContentPenYGTJVC& open(const QString& vpID = lv::test::kVpIdKT202)
    {
        plug(vpID);
        page = std::make_unique<MTabContentPenYGTJVC>(*devices, *store, themes);
        // A fixed size gives the page the same geometry in every run, which the pixel checks
        // depend on.
        page->resize(760, 544);
        page->viewDidLoad();
        return *page;
    }
    MPenYGPref& section() { return *store->mPrefHandler()->pen_yg_pref; }
    template <class T>
    T& child(const char* name)
    {
        auto* found = page->findChild<T*>(QString::fromLatin1(name));
        // A missing child records a failure that names the object looked for.
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // What the file on disk holds in the pressure section.
    lv::Value savedSection() const
    {
        // The file is read again on each call, so checks see what was saved, not the document in
        // memory. A failed read gives an empty Value.
        const lv::Result<lv::Value> file = lv::PropertyList::readFile(store->prefPath());
        return file ? (*file)[QStringLiteral("pen_yg_pref")] : lv::Value();
    }
    QString readout() { return child<LVLanguageTextField>("lbPress").text(); }
    int bar() { return child<QProgressBar>("pressProgress").value(); }

    lv::platform::FakePlatform platform;
    std::unique_ptr<MHIDManager> devices = std::make_unique<MHIDManager>();
    std::unique_ptr<MPrefManager> store = std::make_unique<MPrefManager>();
    MPrefGlobalSetting global;
    lv::ThemeSource themes{global, lv::Bundle::main()};
    std::unique_ptr<SimulatedTablet> tablet;
    std::unique_ptr<MTabContentPenYGTJVC> page;
};

TEST_F(PressurePageTest, TheModeRadiosStoreTheModeSaveAndTurnTheSliderOnAndOff)
{
    open();
    auto& pen = child<LVLanguageButton>("penModeBtn");
    auto& mouse = child<LVLanguageButton>("mouseModeBtn");
    auto& slider = child<QSlider>("mouseSpeedSlider");
    ASSERT_TRUE(pen.isChecked());
    EXPECT_FALSE(slider.isEnabled());
    mouse.click();
    EXPECT_EQ(section().mMode, 1);
    EXPECT_TRUE(slider.isEnabled());
    EXPECT_FALSE(pen.isChecked());
    // Every click on a radio is saved to the file at once.
    EXPECT_EQ(savedSection()[QStringLiteral("mMode")].toInteger(), 1);
    pen.click();
    EXPECT_EQ(section().mMode, 0);
    EXPECT_FALSE(slider.isEnabled());
    EXPECT_FALSE(mouse.isChecked());
    EXPECT_EQ(savedSection()[QStringLiteral("mMode")].toInteger(), 0);
}

// Pen mode leaves the speed row without effect: the slider, its handle and groove as well as its fill, and the
// captions at either end look off, the captions still readable, in each skin the page is switched to while it is open.
TEST_F(PressurePageTest, TheSpeedRowLooksOffInPenModeInEverySkinItIsSwitchedTo)
{
    open();
    page->show();
    auto& slider = child<QSlider>("mouseSpeedSlider");
    {
        // At its least the slider is its groove and handle alone, with no fill beside the handle.
        const QSignalBlocker quiet(slider);
        slider.setValue(slider.minimum());
    }
    // Switching to 1, then 2, then back to 0 tests each switch made while the page is open.
    for (const std::int64_t skin : {1, 2, 0}) {
        SCOPED_TRACE(skin);
        global.skinIndex = skin;
        themes.switchThemeWithType(skin);
        const std::optional<QColor> background = colorWithRGBHex(themes.theme()->functionDetailBackgroundColor);
        // Each skin must give a parseable background color, since every check below compares
        // against it.
        ASSERT_TRUE(background);
        child<LVLanguageButton>("mouseModeBtn").click();
        ASSERT_TRUE(slider.isEnabled());
        // Mouse mode and pen mode are pictured in the same skin, so only the mode differs.
        const QImage on = lv::test::picture(*page);
        child<LVLanguageButton>("penModeBtn").click();
        ASSERT_FALSE(slider.isEnabled());
        const QImage off = lv::test::picture(*page);

        const QRect sliderArea = lv::test::pixelsOf(slider, *page);
        const int strayOn = lv::test::strayFrom(on, sliderArea, *background);
        EXPECT_GT(strayOn, 0) << "the slider shows";
        // Pen mode must bring the slider area's count below 70 percent of the mouse-mode count,
        // which must itself be above zero.
        EXPECT_LT(lv::test::strayFrom(off, sliderArea, *background), strayOn * 0.7) << "its handle and groove fade";
        for (const char* caption : {"slowLab", "fastLab"}) {
            SCOPED_TRACE(caption);
            const QRect area = lv::test::pixelsOf(child<LVLanguageTextField>(caption), *page);
            const lv::test::TextLook enabled = lv::test::textLook(on, area);
            const lv::test::TextLook disabled = lv::test::textLook(off, area);
            EXPECT_EQ(enabled.background, *background) << "the page of the skin now chosen";
            EXPECT_EQ(disabled.background, *background);
            EXPECT_LT(disabled.contrast, enabled.contrast * 0.7) << "the caption fades with the slider";
            // Faded captions must still meet the readable contrast floor.
            EXPECT_GE(disabled.contrast, lv::kReadableContrast) << "and can still be read";
        }
    }
}

TEST_F(PressurePageTest, TheSliderStoresTheSpeedAndShowsItWhenThePageOpensAgain)
{
    open();
    child<QSlider>("mouseSpeedSlider").setValue(25);
    // A slider value of 25 is stored as 2.5; the expected value goes through float, as the stored
    // speed is expected to.
    EXPECT_EQ(section().mMouseSpeed, double(2.5F));
    EXPECT_EQ(savedSection()[QStringLiteral("mMouseSpeed")].toReal(), 2.5);
    // A new page is built over the same store, so the slider value it shows comes from the
    // document.
    page = std::make_unique<MTabContentPenYGTJVC>(*devices, *store, themes);
    page->viewDidLoad();
    EXPECT_EQ(child<QSlider>("mouseSpeedSlider").value(), 25);
}

TEST_F(PressurePageTest, ThePenDisplayOffersPenModeOnlyButShowsAStoredMouseModeAsItIs)
{
    plug(kVpIdTD156);
    // Mouse mode is set in the document before the page is built, so the page shows it as loaded.
    section().mMode = 1;
    page = std::make_unique<MTabContentPenYGTJVC>(*devices, *store, themes);
    page->viewDidLoad();
    EXPECT_TRUE(child<LVLanguageButton>("mouseModeBtn").isHidden());
    EXPECT_TRUE(child<LVLanguageButton>("mouseModeBtn").isChecked());
    EXPECT_FALSE(child<LVLanguageButton>("penModeBtn").isChecked());
    // The slider is enabled because the stored mode is mouse mode, even though this device hides
    // the mouse-mode radio.
    EXPECT_TRUE(child<QSlider>("mouseSpeedSlider").isEnabled());
    child<LVLanguageButton>("penModeBtn").click();
    EXPECT_EQ(section().mMode, 0);
    EXPECT_FALSE(child<QSlider>("mouseSpeedSlider").isEnabled());
}

TEST_F(PressurePageTest, TheReadoutShowsWhatTheCurveMakesOfAMouseAndThePenPressureAsItCame)
{
    open();
    auto& pad = child<MPenYGDrawView>("mDrawView");
    const double maxPress = store->mPrefHandler()->tabletInfo_pref->maxPress;
    ASSERT_GT(maxPress, 0);
    // A curve on the diagonal passes pressure through.
    section().mBezier->ctrl_point1 = curvePoint(0.3, 0.3);
    section().mBezier->ctrl_point2 = curvePoint(0.7, 0.7);
    pad.press({10, 10});
    // With true, the pressure is shown as it came: 0.37 times maxPress, cut to an integer, and 370
    // on the bar.
    pad.drag({20, 20}, 0.37, true);
    EXPECT_EQ(readout(), QString::number(std::int32_t(0.37 * maxPress))) << "a pen's pressure has its curve already";
    EXPECT_EQ(bar(), 370);

    // A curve that finds no point reads as full pressure.
    // (Its x never reaches the input, and it is longer than the walk has steps.)
    section().mBezier->start_point = curvePoint(0, 0);
    // The curve's x reaches only 0.2, so an input of 1.0 finds no point on it.
    section().mBezier->end_point = curvePoint(0.2, 5000);
    section().mBezier->ctrl_point1 = curvePoint(0.1, 2000);
    section().mBezier->ctrl_point2 = curvePoint(0.15, 4000);
    ASSERT_EQ(section().getOutputPressScaleWithInputPressScale(1.0), MPenYGPref::kNoPoint);
    // With false, the pressure goes through the curve; no point counts as full pressure, so the
    // readout shows maxPress and the bar its whole range.
    pad.drag({30, 30}, 1.0, false);
    EXPECT_EQ(readout(), QString::number(std::int32_t(maxPress)));
    EXPECT_EQ(bar(), MTabContentPenYGTJVC::kPressRange);
}

TEST_F(PressurePageTest, LeavingThePadOrReleasingResetsTheReadoutAndEnteringDoesNot)
{
    open();
    auto& pad = child<MPenYGDrawView>("mDrawView");
    const QString half = QString::number(std::int32_t(0.5 * store->mPrefHandler()->tabletInfo_pref->maxPress));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&pad, &enter);
    pad.press({10, 10});
    pad.drag({20, 20}, 0.5, true);
    EXPECT_EQ(readout(), half);
    // A second enter while pressing leaves the readout as it was.
    QApplication::sendEvent(&pad, &enter);
    EXPECT_EQ(readout(), half) << "entering changes nothing";
    pad.release();
    EXPECT_EQ(readout(), "0");
    EXPECT_EQ(bar(), 0);

    pad.press({10, 10});
    pad.drag({20, 20}, 0.5, true);
    // Leaving the pad resets the readout just as the release does.
    QApplication::sendEvent(&pad, &leave);
    EXPECT_EQ(readout(), "0");
    EXPECT_EQ(bar(), 0);
}

TEST_F(PressurePageTest, ResetRestoresTheDefaultCurveSavesAndLeavesTheDefaultAlone)
{
    open();
    // The curve is changed first, so the reset has something to restore.
    section().mBezier->ctrl_point1 = curvePoint(0.1, 0.9);
    child<LVButton>("resetBezierButton").click();
    const auto& defaults = store->mDefaultPrefHandler()->pen_yg_pref->mBezier;
    EXPECT_TRUE(section().mBezier->toDictionary() == defaults->toDictionary());
    // Equal dictionaries but different objects, so the section holds a copy of the defaults.
    EXPECT_NE(section().mBezier, defaults) << "a copy";
    EXPECT_TRUE(savedSection()[QStringLiteral("mBezier")].toDictionary() == defaults->toDictionary());
    const auto& editor = child<MPenYGBezierView>("mBezierView").model();
    // The editor's control point is the stored fractions times its size.
    EXPECT_EQ(editor.ctrlPoint1(), QPointF(defaults->ctrl_point1->x_scale * editor.mSize().width(),
                                           defaults->ctrl_point1->y_scale * editor.mSize().height()))
        << "the editor shows the restored curve";
    // Changing the restored copy leaves the defaults as they were.
    section().mBezier->ctrl_point1->x_scale = 0.05;
    EXPECT_NE(defaults->ctrl_point1->x_scale, 0.05);
}

} // namespace
