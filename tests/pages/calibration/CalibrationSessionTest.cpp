#include "pages/calibration/CalibrationSession.h"

#include "common/core/LVScreenObserver.h"
#include "engine/MPrefHandlerPenEvent.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/AreaModels.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/MTabletInfoPref.h"

#include <gtest/gtest.h>

namespace {

// A pen report as the tablet sends it: report id, code, x and y little-endian.
QByteArray report(std::uint8_t code, std::uint8_t xLow, std::uint8_t xHigh, std::uint8_t yLow, std::uint8_t yHigh)
{
    return QByteArray::fromStdString(
        std::string{char(0x02), char(code), char(xLow), char(xHigh), char(yLow), char(yHigh), 0, 0, 0, 0});
}

QByteArray touchAt(QPointF raw)
{
    const auto x = std::uint16_t(raw.x());
    const auto y = std::uint16_t(raw.y());
    return report(0xA1, std::uint8_t(x), std::uint8_t(x >> 8), std::uint8_t(y), std::uint8_t(y >> 8));
}

const QSizeF kScreen(1920, 1080);
const QSizeF kTablet(20000, 12000);

// The raw point under a point of the window given from its top-left corner.
QPointF rawUnder(QPointF fromTop)
{
    return {fromTop.x() / kScreen.width() * kTablet.width(), fromTop.y() / kScreen.height() * kTablet.height()};
}

TEST(CalibrationSession, TheFiveCrosshairsLie75PointsInsideTheWindow)
{
    const CalibrationSession session(kScreen, kTablet);
    const struct {
        int index;
        QRectF fromTop;
    } cases[] = {{0, {75, 75, 150, 150}},
                 {1, {1695, 75, 150, 150}},
                 {2, {1695, 855, 150, 150}},
                 {3, {75, 855, 150, 150}},
                 {4, {885, 465, 150, 150}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(session.crosshairFrameFromTop(c.index), c.fromTop);
        const QRectF yUp = session.crosshairFrame(c.index);
        EXPECT_EQ(yUp.y(), kScreen.height() - c.fromTop.y() - 150) << "the window's own frame counts from the bottom";
    }
}

TEST(CalibrationSession, ATapWithTheTipDownInsideTheCrosshairIsTaken)
{
    CalibrationSession session(kScreen, kTablet);
    EXPECT_EQ(session.windowPointFromTop({2000, 1500}), QPointF(192, 135));
    // (2000, 1500) with the tip up, then too short, then down.
    EXPECT_FALSE(session.takeSample(report(0xA0, 0xD0, 0x07, 0xDC, 0x05)));
    EXPECT_FALSE(session.takeSample(report(0xA1, 0xD0, 0x07, 0xDC, 0x05).left(5)));
    EXPECT_EQ(session.curIndex(), 0);
    EXPECT_TRUE(session.takeSample(report(0xA1, 0xD0, 0x07, 0xDC, 0x05)));
    EXPECT_EQ(session.curIndex(), 1);
    EXPECT_EQ(session.sourcePoints()[0], QPointF(2000, 1500));
    EXPECT_EQ(session.screensPoints()[0], QPointF(150, 930)) << "the crosshair's centre, y up";
}

TEST(CalibrationSession, TapsOutsideTheCrosshairOrOnATabletWithoutSizeAreLeft)
{
    CalibrationSession session(kScreen, kTablet);
    // Just right of and just under the first crosshair (x 225, y 226 from the top), and at the second one.
    EXPECT_FALSE(session.takeSample(touchAt({2344, 1042})));
    EXPECT_FALSE(session.takeSample(touchAt({1042, 2512})));
    EXPECT_FALSE(session.takeSample(touchAt({18750, 1042}))) << "the second crosshair's place";
    EXPECT_EQ(session.curIndex(), 0);

    CalibrationSession sizeless(kScreen, QSizeF(0, 12000));
    EXPECT_FALSE(sizeless.takeSample(report(0xA1, 0xD0, 0x07, 0xDC, 0x05)));
    EXPECT_EQ(sizeless.curIndex(), 0);
}

// Five exact taps give a transform that puts the raw points on the crosshair centres; the engine then posts
// them there in event space.
TEST(CalibrationSession, FiveExactTapsCalibrateThePenDisplayTheEngineMapsOnto)
{
    lv::platform::FakePlatform platform;
    platform.displays().setDisplays({lv::platform::FakeDisplays::display(7, "Torla 15.6", {0, 0, 1920, 1080}, true)});
    CalibrationSession session(kScreen, kTablet);
    for (int index = 0; index < CalibrationSession::kPositions; ++index)
        ASSERT_TRUE(session.takeSample(touchAt(rawUnder(session.crosshairFrameFromTop(index).center())))) << index;
    EXPECT_TRUE(session.isDone());
    EXPECT_FALSE(session.takeSample(touchAt(rawUnder({150, 150})))) << "nothing after the fifth";
    const lv::Result<lv::AffineTransform> transform = session.fit();
    ASSERT_TRUE(transform) << transform.error().toStdString();

    MPrefHandler document;
    document.screenName = QStringLiteral("Torla 15.6");
    document.tabletInfo_pref = std::make_shared<MTabletInfoPref>();
    document.tabletInfo_pref->maxWidth = kTablet.width();
    document.tabletInfo_pref->maxHeight = kTablet.height();
    document.tabletInfo_pref->maxPress = 8192;
    document.tablet_gzqy_pref = std::make_shared<MTabletGZQYPref>();
    document.tablet_gzqy_pref->mScreenType = MTabletGZQYPref::kScreenTypeSingle;
    document.tablet_gzqy_pref->mDisplayID_str = QStringLiteral("7");
    document.tablet_gzqy_pref->setupScreenModel(screenArea(QStringLiteral("7"), {0, 0, 1, 1}));
    document.tablet_gzqy_pref->setupBoardModel(board(MTabletGZQYBoardModel::BoardType::Custom, {0, 0, 1, 1}));
    document.setCalibrationTransform(*transform);
    LVScreenObserver screens;
    for (int index = 0; index < CalibrationSession::kPositions; ++index) {
        SCOPED_TRACE(index);
        const QPointF raw = session.sourcePoints()[std::size_t(index)];
        MHIDTabletDataModel sample;
        sample.mCode = lv::ReportCode::Touch;
        sample.mPoint_x = std::uint16_t(raw.x());
        sample.mPoint_y = std::uint16_t(raw.y());
        const auto pen = MPrefHandlerPenEvent(document, screens).getPenModelByTransformDataModel(sample);
        ASSERT_TRUE(pen);
        const QPointF centre = session.crosshairFrameFromTop(index).center();
        // The raw units are whole numbers, so a tap lands within a point of the centre.
        EXPECT_NEAR(pen->mPoint.x(), centre.x(), 1.0);
        EXPECT_NEAR(pen->mPoint.y(), centre.y(), 1.0);
    }
}

TEST(CalibrationSession, TapsThatDoNotSpanTheTabletGiveNoFit)
{
    // On a window of 300 points every crosshair stands at the same place.
    CalibrationSession session(QSizeF(300, 300), kTablet);
    for (int index = 0; index < CalibrationSession::kPositions; ++index)
        ASSERT_TRUE(session.takeSample(report(0xA1, 0x10, 0x27, 0x70, 0x17))) << index;
    EXPECT_FALSE(session.fit());
}

} // namespace
