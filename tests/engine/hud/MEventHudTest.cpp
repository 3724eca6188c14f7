/*
 * Tests the toast panel MEventHud shows: its size and place above the primary screen's bottom, its
 * text colour and wrapping, and that it never takes focus or input. Hide delays and cross-thread
 * calls run on the fake platform's scheduler, so the tests step its clock or drain its queues
 * instead of waiting. The last test calls the window's static frame calculation on its own.
 */
#include "engine/hud/MEventHud.h"
#include "engine/hud/MEventHudWindow.h"
#include "engine/hud/MEventHudWindowController.h"

#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

using lv::platform::seconds;

class MEventHudTest : public ::testing::Test {
protected:
    // Gives nullptr while the hud has no window controller; shown() checks for that, but label()
    // assumes a window exists.
    MEventHudWindow* window() const { return hud.hudWC() ? hud.hudWC()->hudWindow() : nullptr; }
    bool shown() const { return window() && window()->isVisible(); }
    QLabel* label() const { return window()->findChild<QLabel*>("lbToast"); }
    static QRect mainScreen() { return QGuiApplication::primaryScreen()->geometry(); }

    lv::platform::FakePlatform platform;
    // The hud is built on the fixture's fake scheduler, so platform must be declared above it to
    // be constructed first.
    MEventHud hud{platform.scheduler()};
};

TEST_F(MEventHudTest, AOneWordToastIsTheSmallestPanelCentredAboveTheBottom)
{
    hud.showToast("Eraser");
    ASSERT_TRUE(shown());
    const QRect frame = window()->geometry();
    EXPECT_EQ(frame.size(), QSize(260, 60));
    EXPECT_EQ(frame.center().x(), mainScreen().center().x());
    EXPECT_EQ(mainScreen().bottom() - frame.bottom(), 140);
    EXPECT_EQ(label()->text(), "Eraser");
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(window()->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(window()->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(window()->isActiveWindow());
}

TEST_F(MEventHudTest, TheTextIsDrawnPlainInTheHighlightColour)
{
    hud.showToast("Eraser");
    ASSERT_TRUE(shown());
    EXPECT_EQ(label()->graphicsEffect(), nullptr) << "no glow blurs the letters";
    EXPECT_EQ(label()->palette().color(QPalette::WindowText), QColor(0x35, 0x73, 0xE8));
}

TEST_F(MEventHudTest, ALongTextWrapsAndTheToastGrowsAroundIt)
{
    const QString text = QStringLiteral("Brush size up, then brush size down, then undo and redo the last stroke");
    hud.showToast(text);
    const QRect frame = window()->geometry();
    const QRect textFrame = label()->geometry();
    EXPECT_GT(frame.width(), 260);
    // The frame is 71 wider than the label, and the label wraps at 260, so the widest frame is 260
    // + 71 = 331.
    EXPECT_LE(frame.width(), 331) << "wrapped at 260 points";
    EXPECT_EQ(frame.width(), textFrame.width() + 71);
    EXPECT_EQ(frame.height(), textFrame.height() + 20);
    EXPECT_GE(textFrame.height(), 2 * label()->fontMetrics().height()) << "more than one line";
    EXPECT_LE(label()->heightForWidth(textFrame.width()), textFrame.height()) << "no line is cut";
    EXPECT_EQ(mainScreen().bottom() - frame.bottom(), 140);
    EXPECT_EQ(frame.center().x(), mainScreen().center().x());
}

TEST_F(MEventHudTest, AToastHidesTwoSecondsAfterItsOwnShow)
{
    hud.showToast("Undo");
    platform.scheduler().advance(seconds(1.0));
    hud.showToast("Redo");
    EXPECT_EQ(label()->text(), "Redo") << "the second toast replaces the first at once";
    // The first toast would have hidden at 2.0 s; the second, shown at 1.0 s, hides at 3.0 s,
    // checked just before and at that moment.
    platform.scheduler().advance(seconds(1.9));
    EXPECT_TRUE(shown()) << "2.9 s: the first toast's delay no longer counts";
    platform.scheduler().advance(seconds(0.1));
    EXPECT_FALSE(shown());
    EXPECT_EQ(platform.scheduler().pendingCount(), 0u);
}

TEST_F(MEventHudTest, ADelayOfZeroHidesAtOnceAndANegativeOneKeepsTheToast)
{
    // A delay of 0 hides within showToast itself, before any scheduler step.
    hud.showToast("Zoom", 0);
    EXPECT_FALSE(shown());
    hud.showToast("Zoom", -1);
    platform.scheduler().advance(seconds(60));
    EXPECT_TRUE(shown());
    hud.hideHud();
    EXPECT_FALSE(shown());
}

TEST_F(MEventHudTest, AToastFromAnotherThreadIsShownOnTheMainQueue)
{
    platform.scheduler().globalQueue().async([this] {
        hud.showToast("Pan");
        EXPECT_FALSE(shown()) << "nothing is touched off the main thread";
    });
    platform.scheduler().runUntilIdle();
    ASSERT_TRUE(shown());
    EXPECT_EQ(label()->text(), "Pan");
}

TEST(MEventHudWindowTest, WithoutAScreenTheFrameComesFromAnEmptyOne)
{
    // With an empty screen the frame centres on x 0 and sits 140 above y 0: -130 is half of 260,
    // and -200 is 0 - 140 - 60. On the second screen x = 1920 + (1280 - 300) / 2 = 2410.
    EXPECT_EQ(MEventHudWindow::getWindowRectWithSize(QSize(260, 60), QRect()), QRect(-130, -200, 260, 60));
    EXPECT_EQ(MEventHudWindow::getWindowRectWithSize(QSize(300, 80), QRect(1920, 0, 1280, 1024)),
              QRect(1920 + 490, 1024 - 140 - 80, 300, 80));
}

} // namespace
