/*
 * Tests MPrefHandlerPenEvent, which turns a raw tablet sample and the document's prefs into an
 * MEventPenModel in event space. Position goes through the drawn board area, its rotation and the
 * chosen screen area, or through a pen display calibration. Tilt goes through a sign rule and the
 * rotation, and pressure through the pen's Bezier curve. The fixture builds a 1024 x 1024 tablet
 * with pressure up to 8192 and tilt up to 60, and maps the whole board onto all screens of one
 * 1000 x 500 display. Each helper builds a fresh mapper over the current document, and area
 * fractions count from the bottom-left.
 */
#include "engine/MPrefHandlerPenEvent.h"
#include "common/core/LVScreenObserver.h"
#include "engine/MEventHandler.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/AreaModels.h"
#include "prefs/MPrefHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using lv::platform::FakeDisplays;

// Relative position (u, v) inside the raw rectangle, and the event-space point expected there.
struct Expected {
    double u = 0;
    double v = 0;
    QPointF point;
};

constexpr double kTablet = 1024;
constexpr lv::ReportCode kHover = lv::ReportCode::Hover;
constexpr lv::ReportCode kTouch = lv::ReportCode::Touch;
constexpr lv::ReportCode kLeave = lv::ReportCode::Leave;

// The coordinates are cast to 16-bit integers, so fractional raw positions lose their fraction.
MHIDTabletDataModel sample(lv::ReportCode code, double x, double y, std::uint16_t press = 0, std::uint8_t tiltX = 0,
                           std::uint8_t tiltY = 0)
{
    MHIDTabletDataModel data;
    data.mCode = lv::ReportCode(code);
    data.mPoint_x = static_cast<std::uint16_t>(x);
    data.mPoint_y = static_cast<std::uint16_t>(y);
    data.mPress = press;
    data.mTilt_x = tiltX;
    data.mTilt_y = tiltY;
    return data;
}

class MPrefHandlerPenEventTest : public ::testing::Test {
protected:
    MPrefHandlerPenEventTest()
    {
        // One main display of 1000 x 500: event space equals the display's pixels.
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1000, 500}, true)});
        document.tabletInfo_pref = std::make_shared<MTabletInfoPref>();
        document.tabletInfo_pref->maxWidth = kTablet;
        document.tabletInfo_pref->maxHeight = kTablet;
        document.tabletInfo_pref->maxPress = 8192;
        document.tabletInfo_pref->maxTiltX = 60;
        document.tabletInfo_pref->maxTiltY = 60;
        document.tablet_gzqy_pref = std::make_shared<MTabletGZQYPref>();
        // Full screen and full board by default; tests narrow them.
        allScreens({0, 0, 1, 1});
        drawBoard(0, {0, 0, 1, 1});
    }

    // Installs the pen's pressure curve from four points given as scales.
    void setCurve(QPointF start, QPointF ctrl1, QPointF ctrl2, QPointF end)
    {
        document.pen_yg_pref = std::make_shared<MPenYGPref>();
        auto& bezier = document.pen_yg_pref->mBezier = std::make_shared<MPenYGBezier>();
        const auto point = [](QPointF at) {
            auto p = std::make_shared<MPenYGBezierPoint>();
            p->x_scale = at.x();
            p->y_scale = at.y();
            return p;
        };
        bezier->start_point = point(start);
        bezier->ctrl_point1 = point(ctrl1);
        bezier->ctrl_point2 = point(ctrl2);
        bezier->end_point = point(end);
    }

    void allScreens(Fractions f)
    {
        auto& gzqy = *document.tablet_gzqy_pref;
        gzqy.mScreenType = MTabletGZQYPref::kScreenTypeAll;
        gzqy.mDisplayID_str = QString::fromLatin1(MTabletGZQYPref::kAllScreenID);
        gzqy.allScreen = screenArea(QString::fromLatin1(MTabletGZQYPref::kAllScreenID), f);
    }

    void oneScreen(const QString& displayID, Fractions f)
    {
        auto& gzqy = *document.tablet_gzqy_pref;
        gzqy.mScreenType = MTabletGZQYPref::kScreenTypeSingle;
        gzqy.mDisplayID_str = displayID;
        gzqy.setupScreenModel(screenArea(displayID, f));
    }

    void drawBoard(std::int64_t degrees, Fractions f)
    {
        document.tablet_gzqy_pref->mBoardDegrees = degrees;
        document.tablet_gzqy_pref->setupBoardModel(board(MTabletGZQYBoardModel::BoardType::Custom, f));
    }

    // A new observer and mapper are built on each call, so each call reads the document and
    // displays as they are at that moment.
    std::shared_ptr<MEventPenModel> map(const MHIDTabletDataModel& data)
    {
        LVScreenObserver screens;
        return MPrefHandlerPenEvent(document, screens).getPenModelByTransformDataModel(data);
    }

    QRectF tabletRect()
    {
        LVScreenObserver screens;
        return MPrefHandlerPenEvent(document, screens).getTabletGZQYRect();
    }

    void expectPoint(const MHIDTabletDataModel& data, QPointF expected, const char* what)
    {
        // Asserts that a model exists, then compares each coordinate within 1e-9.
        const auto model = map(data);
        ASSERT_TRUE(model) << what;
        EXPECT_NEAR(model->mPoint.x(), expected.x(), 1e-9) << what;
        EXPECT_NEAR(model->mPoint.y(), expected.y(), 1e-9) << what;
    }

    lv::platform::FakePlatform platform;
    MPrefHandler document;
};

// The drawn area (0.125, 0.25, 0.5, 0.375), origin bottom-left of the rotated picture, read back into
// the tablet's own orientation, and where the corners and centre of that area land on a full screen.
TEST_F(MPrefHandlerPenEventTest, EachRotationMapsTheDrawnAreaCornersAndCentre)
{
    struct Case {
        std::int64_t degrees;
        QRectF rawRect;
        std::vector<Expected> points;
    };
    // At 0 degrees, x = 0.125 × 1024 = 128 and the width is 0.5 × 1024 = 512. The area runs from
    // 0.25 to 0.625 up from the bottom, so its top is 1024 − 640 = 384 and its height is 384.
    const std::vector<Case> cases = {
        {0,
         {128, 384, 512, 384},
         {{0, 0, {0, 0}}, {0.75, 0, {750, 0}}, {0, 0.75, {0, 375}}, {0.75, 0.75, {750, 375}}, {0.5, 0.5, {500, 250}}}},
        {90,
         {384, 384, 384, 512},
         {{0, 0, {1000, 0}},
          {0.75, 0, {1000, 375}},
          {0, 0.75, {250, 0}},
          {0.75, 0.75, {250, 375}},
          {0.5, 0.5, {500, 250}}}},
        {180,
         {384, 256, 512, 384},
         {{0, 0, {1000, 500}},
          {0.75, 0, {250, 500}},
          {0, 0.75, {1000, 125}},
          {0.75, 0.75, {250, 125}},
          {0.5, 0.5, {500, 250}}}},
        {270,
         {256, 128, 384, 512},
         {{0, 0, {0, 500}},
          {0.75, 0, {0, 125}},
          {0, 0.75, {750, 500}},
          {0.75, 0.75, {750, 125}},
          {0.5, 0.5, {500, 250}}}},
    };
    for (const Case& c : cases) {
        drawBoard(c.degrees, {0.125, 0.25, 0.5, 0.375});
        const std::string what = "rotation " + std::to_string(c.degrees);
        EXPECT_EQ(tabletRect(), c.rawRect) << what;
        for (const Expected& e : c.points) {
            // u and v pick a raw point inside the rectangle. For example, at 0 degrees u = 0.75
            // gives x = 128 + 384 = 512, which lands at 750 of 1000.
            const double x = c.rawRect.x() + e.u * c.rawRect.width();
            const double y = c.rawRect.y() + e.v * c.rawRect.height();
            expectPoint(sample(kHover, x, y), e.point, what.c_str());
        }
        const double right = c.rawRect.x() + c.rawRect.width();
        const double bottom = c.rawRect.y() + c.rawRect.height();
        // The rectangle is half-open: a sample on its right or bottom edge, or a leave sample just
        // left of it, maps to nothing, while the last unit inside still maps.
        EXPECT_FALSE(map(sample(kHover, right, c.rawRect.y()))) << what << ": right edge";
        EXPECT_FALSE(map(sample(kHover, c.rawRect.x(), bottom))) << what << ": bottom edge";
        EXPECT_FALSE(map(sample(kLeave, c.rawRect.x() - 1, c.rawRect.y()))) << what << ": left of the area";
        EXPECT_TRUE(map(sample(kHover, right - 1, bottom - 1))) << what << ": last unit inside";
    }
}

TEST_F(MPrefHandlerPenEventTest, AreasThatHoldNothingOrUnknownRotations)
{
    // An area of zero width holds no point.
    drawBoard(0, {0.25, 0.25, 0, 0.5});
    EXPECT_FALSE(map(sample(kHover, 256, 400)));

    // Without the board rotation dictionary, no sample maps.
    document.tablet_gzqy_pref->rotateDegrees_board_dict.reset();
    EXPECT_FALSE(map(sample(kHover, 0, 0)));

    // Any other rotation keeps the unrotated rectangle but puts every sample on the area's top-left.
    allScreens({0.25, 0.5, 0.5, 0.5});
    drawBoard(45, {0, 0, 1, 1});
    const auto model = map(sample(kTouch, 700, 300, 100, 30, 30));
    ASSERT_TRUE(model);
    // Screen area (0.25, 0.5, 0.5, 0.5), counted from the bottom-left, has its top-left at (250,
    // 0) on the 1000 x 500 display, and tilt is zeroed too.
    EXPECT_EQ(model->mPoint, QPointF(250, 0));
    EXPECT_EQ(model->mTilt_x, 0.0);
    EXPECT_EQ(model->mTilt_y, 0.0);
}

TEST_F(MPrefHandlerPenEventTest, ScreenAreaFractionsCountFromTheBottomLeft)
{
    // The upper right quarter of the display.
    allScreens({0.5, 0.5, 0.5, 0.5});
    // The upper right quarter starts at (500, 0). Raw 512 is halfway across the tablet, giving 500
    // + 250 = 750 and 0 + 125 = 125.
    expectPoint(sample(kHover, 0, 0), {500, 0}, "top-left");
    expectPoint(sample(kHover, 512, 512), {750, 125}, "centre");
}

TEST_F(MPrefHandlerPenEventTest, DisplaysLeftOfAndAboveTheMainOne)
{
    // Root: HDMI-1 (0, 1080, 1920 x 1080), main eDP-1 (1920, 1080, 1440 x 900), DP-1 (1920, 0, 1920 x 1080).
    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    // All screens span the 3840 x 2160 union, and event space starts at the main display's
    // top-left, root (1920, 1080). So the union's corner lands at (−1920, −1080) and its centre at
    // (0, 0).
    expectPoint(sample(kHover, 0, 0), {-1920, -1080}, "all: union's top-left");
    expectPoint(sample(kHover, 512, 512), {0, 0}, "all: centre");

    // Displays are chosen by string id; going by the expected points, "2" is HDMI-1 and "3" is
    // DP-1 here.
    oneScreen(QStringLiteral("2"), {0, 0, 1, 1});
    expectPoint(sample(kHover, 0, 0), {-1920, 0}, "HDMI-1: top-left");
    // HDMI-1 sits at root (0, 1080), so it starts at event (−1920, 0), and its centre is 960 and
    // 540 further in.
    expectPoint(sample(kHover, 512, 512), {-960, 540}, "HDMI-1: centre");

    oneScreen(QStringLiteral("3"), {0, 0, 1, 1});
    expectPoint(sample(kHover, 0, 0), {0, -1080}, "DP-1: top-left");
}

TEST_F(MPrefHandlerPenEventTest, AVanishedDisplayFallsBackToAllScreens)
{
    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    allScreens({0, 0, 1, 1});
    // Id 9 matches no connected display, so the all-screens area set just before is used instead.
    oneScreen(QStringLiteral("9"), {0.5, 0, 0.5, 1});
    expectPoint(sample(kHover, 0, 0), {-1920, -1080}, "the union's top-left, not the missing display's area");
    expectPoint(sample(kHover, 512, 512), {0, 0}, "the union's centre");

    oneScreen(QStringLiteral("3"), {0, 0, 1, 1});
    expectPoint(sample(kHover, 0, 0), {0, -1080}, "a chosen display that is connected");
}

TEST_F(MPrefHandlerPenEventTest, CalibrationOnThePenDisplayIgnoresAreaAndRotation)
{
    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    document.screenName = QStringLiteral("eDP-1");
    document.setCalibrationTransform({0.5, 0, 0, 0.5, 10, 20});
    // Display "1", named eDP-1, matches screenName, so the calibration acts on raw units directly.
    oneScreen(QStringLiteral("1"), {0, 0, 1, 1});
    // x' = 0.5 * 100 + 10 = 60, y' = 0.5 * 200 + 20 = 120 upward from the bottom of a display 900 high.
    expectPoint(sample(kHover, 100, 200), {60, 780}, "calibrated");
    // x' = 0.5 × 300 + 10 = 160 and y' = 0.5 × 300 + 20 = 170, and 900 − 170 = 730. The new drawn
    // area and rotation play no part.
    drawBoard(90, {0.25, 0.25, 0.5, 0.5});
    expectPoint(sample(kHover, 300, 300), {160, 730}, "calibrated, area and rotation changed");

    // Another display chosen: the area applies.
    oneScreen(QStringLiteral("3"), {0, 0, 1, 1});
    drawBoard(0, {0, 0, 1, 1});
    expectPoint(sample(kHover, 0, 0), {0, -1080}, "other display");

    // A calibration that is not finite is no calibration.
    oneScreen(QStringLiteral("1"), {0, 0, 1, 1});
    document.setCalibrationTransform({std::numeric_limits<double>::quiet_NaN(), 0, 0, 0.5, 10, 20});
    // A NaN entry turns calibration off and the area applies, so raw centre 512 lands at the
    // middle of eDP-1, (720, 450).
    expectPoint(sample(kHover, 512, 512), {720, 450}, "not finite");
}

TEST_F(MPrefHandlerPenEventTest, OnAllScreensTheCalibrationHoldsOnlyWhileThePenDisplayIsTheOnlyDisplay)
{
    document.screenName = QStringLiteral("eDP-1");
    document.setCalibrationTransform({0.5, 0, 0, 0.5, 10, 20});
    // The screen area is the right half, yet with only the pen display connected the calibration
    // still applies.
    allScreens({0.5, 0, 0.5, 1});
    drawBoard(90, {0.25, 0.25, 0.5, 0.5});
    // x' = 0.5 * 300 + 10 = 160, y' = 0.5 * 300 + 20 = 170 upward from the bottom of the 500 high display.
    expectPoint(sample(kHover, 300, 300), {160, 330}, "all screens are the pen display: calibrated");

    platform.displays().setDisplays(FakeDisplays::mainWithLeftAndAbove());
    drawBoard(0, {0, 0, 1, 1});
    // With three displays, the calibration is dropped. The right half of the union starts at root
    // x 1920, which is event x 0, and its top is at −1080.
    expectPoint(sample(kHover, 0, 0), {0, -1080}, "two or more displays: the right half of the union");

    // Only another display: not the pen display's.
    platform.displays().setDisplays({FakeDisplays::display(7, QStringLiteral("DP-1"), {0, 0, 1000, 500}, true)});
    // A lone display that is not the pen display uses the area, so its right half starts at x 500.
    expectPoint(sample(kHover, 0, 0), {500, 0}, "the screen area of the one display");
}

TEST_F(MPrefHandlerPenEventTest, TiltSignRuleAndRotation)
{
    struct Case {
        std::int64_t degrees;
        std::uint8_t rawX;
        std::uint8_t rawY;
        double tiltX;
        double tiltY;
    };
    // Tilt is the signed raw value divided by 90: 60 gives 2/3, and 200 gives −56/90.
    const double a = 60.0 / 90.0;
    const double b = -56.0 / 90.0;
    const std::vector<Case> cases = {
        // 60 is the largest tilt and positive; 200 is above it and counts as 200 - 256 = -56.
        {0, 60, 200, a, -b}, {90, 60, 200, -b, -a}, {180, 60, 200, -a, b}, {270, 60, 200, b, a}, {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        drawBoard(c.degrees, {0, 0, 1, 1});
        const auto model = map(sample(kHover, 10, 10, 0, c.rawX, c.rawY));
        ASSERT_TRUE(model);
        EXPECT_NEAR(model->mTilt_x, c.tiltX, 1e-12) << c.degrees;
        EXPECT_NEAR(model->mTilt_y, c.tiltY, 1e-12) << c.degrees;
    }

    // A largest tilt beyond 90 would give more than a full lean: limited to -1..1.
    document.tabletInfo_pref->maxTiltX = 255;
    document.tabletInfo_pref->maxTiltY = 255;
    drawBoard(0, {0, 0, 1, 1});
    auto model = map(sample(kHover, 10, 10, 0, 180, 180));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->mTilt_x, 1.0);
    EXPECT_EQ(model->mTilt_y, -1.0);

    // With noSupportTilt set, tilt is zero whatever the raw values.
    document.tabletInfo_pref->noSupportTilt = true;
    model = map(sample(kHover, 10, 10, 0, 30, 30));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->mTilt_x, 0.0);
    EXPECT_EQ(model->mTilt_y, 0.0);
}

TEST_F(MPrefHandlerPenEventTest, PressureByCodeRangeAndCurve)
{
    // A straight curve from (0, 0) to (1, 1).
    setCurve({0, 0}, {0, 0}, {1, 1}, {1, 1});

    // Hover and leave codes give zero pressure whatever the raw value.
    for (lv::ReportCode code : {kHover, lv::ReportCode::HoverLower, lv::ReportCode::HoverUpper, kLeave})
        EXPECT_EQ(map(sample(code, 10, 10, 4096))->mPress, 0.0) << int(code);
    for (lv::ReportCode code : {kTouch, lv::ReportCode::TouchLower, lv::ReportCode::TouchUpper}) {
        // 4096 of 8192 is about half, and this curve keeps the result between 0.3 and 0.7.
        const double press = map(sample(code, 10, 10, 4096))->mPress;
        EXPECT_GT(press, 0.3) << int(code);
        EXPECT_LT(press, 0.7) << int(code);
    }
    // Above the largest pressure the curve reaches no point: full pressure.
    EXPECT_EQ(map(sample(kTouch, 10, 10, 9000))->mPress, 1.0);
    // With a largest pressure of 0, every touch reads as full pressure.
    document.tabletInfo_pref->maxPress = 0;
    EXPECT_EQ(map(sample(kTouch, 10, 10, 1))->mPress, 1.0);
}

// Each pressure level is worked out through the curve once and looked up afterwards: every level, and
// the levels above the range, read as the walk along the curve itself gives them, the first time and
// again.
TEST_F(MPrefHandlerPenEventTest, EveryPressureLevelReadsAsTheCurveGivesIt)
{
    const QPointF start(0, 0.1), ctrl1(0.2, 0.7), ctrl2(0.6, 0.9), end(1, 1);
    setCurve(start, ctrl1, ctrl2, end);
    document.tabletInfo_pref->maxPress = 1023;
    const LVScreenObserver screens;
    const MPrefHandlerPenEvent mapping(document, screens);
    // Two rounds: the second must read back exactly what the first gave. Levels 1024 to 1100 lie
    // above the range of 1023.
    for (int round = 0; round < 2; ++round) {
        for (std::uint32_t level = 0; level <= 1100; ++level) {
            const double walked =
                MPenYGPref::getOutputPressScaleWithInputPressScale(level / 1023.0, start, end, ctrl1, ctrl2);
            // kNoPoint from the curve walk reads as full pressure; any other result is limited to
            // 0 to 1.
            const double expected = walked == MPenYGPref::kNoPoint ? 1.0 : std::clamp(walked, 0.0, 1.0);
            ASSERT_EQ(mapping.getPressWithDataPress(std::uint16_t(level)), expected) << "level " << level;
        }
    }
}

TEST_F(MPrefHandlerPenEventTest, WithoutCapabilitiesOrWorkAreaNothingMaps)
{
    // Without tablet info no sample maps, and neither does a document with no prefs at all.
    document.tabletInfo_pref.reset();
    EXPECT_FALSE(map(sample(kHover, 0, 0)));
    MPrefHandler empty;
    LVScreenObserver screens;
    EXPECT_FALSE(MPrefHandlerPenEvent(empty, screens).getPenModelByTransformDataModel(sample(kHover, 0, 0)));
}

TEST_F(MPrefHandlerPenEventTest, MouseModePointMovesFromTheStartBySpeedTimesTheWay)
{
    // The way from (100, 50) to (110, 40) is (10, −10). Twice that, added to the start (300, 300),
    // gives (320, 280).
    EXPECT_EQ(MPrefHandlerPenEvent::getRelativePointWithCurPoint({110, 40}, {100, 50}, {300, 300}, 2.0),
              QPointF(320, 280));
}

} // namespace
