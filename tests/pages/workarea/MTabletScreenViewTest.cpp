/*
 * Checks the screen thumbnail over a fake platform: how it scales and places one item per display,
 * and how it refreshes their pictures. SetUp builds two displays, a screen observer and the view
 * in that order, and showAll then sizes the view and gives it the observer's screens. Captures go
 * through RecordingDisplays, so each test can count them and see their size and thread. Time moves
 * only when a test advances the virtual scheduler, so every capture count is exact.
 */
#include "RecordingDisplays.h"
#include "RectNear.h"

#include "common/core/LVAppInfo.h"
#include "common/core/LVScreenObserver.h"
#include "common/widgets/LVImageView.h"
#include "pages/workarea/MTabletScreenItemView.h"
#include "pages/workarea/MTabletScreenView.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

// A thumbnail over two 1920 x 1080 displays side by side, with this application in front unless a test says
// otherwise.
struct MTabletScreenViewTest : ::testing::Test {
    void SetUp() override
    {
        platform.displays().setDisplays({FakeDisplays::display(1, "eDP-1", {0, 0, 1920, 1080}, true),
                                         FakeDisplays::display(2, "Torla 15.6", {1920, 0, 1920, 1080})});
        observer = std::make_unique<LVScreenObserver>();
        // The geometry expectations below depend on the observer seeing both displays.
        ASSERT_EQ(observer->mScreens().size(), 2u);
        // The front application is set before the view exists, so a capture the view starts at
        // once already sees it.
        inFront(true);
        // The view gets the recording wrapper rather than the fake displays directly, which is
        // what lets the tests count its captures.
        view = std::make_unique<MTabletScreenView>(
            lv::workarea::WorkAreaPlatform{platform.scheduler(), displays, platform.workspace()});
    }
    void inFront(bool ours)
    {
        lv::platform::RunningApplication front;
        front.pid = ours ? 100 : 200;
        front.bundleIdentifier = ours ? LVAppInfo::appBundleIdentifier() : QStringLiteral("org.example.Editor.desktop");
        platform.workspace().setFrontmostApplication(front);
    }
    void showAll()
    {
        // The content is the union of both displays, 3840 x 1080, so the whole thumbnail comes
        // from one scale.
        view->setupTransformContentSizeWithBoundsSize(observer->mScreenFrame()->transTotalFrame.size());
        view->resize(view->mSize().toSize());
        view->setupScreens(observer->mScreens());
    }

    lv::platform::FakePlatform platform;
    // Declared after platform because it holds references into it, and members are built in
    // declaration order.
    RecordingDisplays displays{platform.displays(), platform.scheduler()};
    std::unique_ptr<LVScreenObserver> observer;
    std::unique_ptr<MTabletScreenView> view;
};

TEST_F(MTabletScreenViewTest, ShowsEveryDisplayInItsPlaceAtOneScale)
{
    showAll();
    // Scale is min(720/3840, 200/1080) = 200/1080, so the width is 3840 x 200/1080 = 711.111 and
    // the height is 200.
    EXPECT_TRUE(rectNear(QRectF(QPointF(), view->mSize()), {0, 0, 711.111, 200}));
    ASSERT_EQ(view->items().size(), 2u);
    EXPECT_EQ(view->items()[0]->geometry(), QRect(0, 0, 356, 200));
    // Each display is 355.556 wide. The second starts at 355.556, which rounds to 356, and ends at
    // 711.111, which rounds to 711, so its width is 355 and there is no gap.
    EXPECT_EQ(view->items()[1]->geometry(), QRect(356, 0, 355, 200)) << "the two meet";
    EXPECT_EQ(view->items()[1]->toolTip(), "Torla 15.6");
    EXPECT_EQ(view->items()[1]->mScreen(), observer->mScreens()[1]);
}

TEST_F(MTabletScreenViewTest, ADisplayAloneSitsAtTheOrigin)
{
    const std::shared_ptr<LVScreen>& second = observer->mScreens()[1];
    // The second display's frame starts at x 1920, but given alone it is drawn at 0.
    view->setupTransformContentSizeWithBoundsSize(second->transFrame.size());
    view->setupScreens({second});
    ASSERT_EQ(view->items().size(), 1u);
    EXPECT_EQ(view->items()[0]->geometry(), QRect(0, 0, 356, 200));
}

TEST_F(MTabletScreenViewTest, NoDisplaysGiveNoThumbnailAndNoItems)
{
    view->setupTransformContentSizeWithBoundsSize({0, 0});
    view->setupScreens({});
    EXPECT_TRUE(view->mSize().isEmpty());
    EXPECT_TRUE(view->items().empty());
    // With no screens there is nothing to capture, even after two refresh periods.
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval * 2);
    EXPECT_TRUE(displays.captures.empty());
}

TEST_F(MTabletScreenViewTest, TakesHalfSizePicturesOffTheMainThreadAtOnceAndEveryThreeSeconds)
{
    showAll();
    platform.scheduler().runUntilIdle();
    ASSERT_EQ(displays.captures.size(), 2u);
    for (const RecordingDisplays::Capture& capture : displays.captures) {
        // Half of each 1920 x 1080 display.
        EXPECT_EQ(capture.width, 960);
        EXPECT_EQ(capture.height, 540);
        EXPECT_FALSE(capture.onMainThread);
    }
    for (MTabletScreenItemView* item : view->items())
        EXPECT_FALSE(item->ivScreen->image().isNull());

    // Just short of one period, only the two captures made at start exist.
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval - lv::platform::seconds(0.1));
    EXPECT_EQ(displays.captures.size(), 2u);
    platform.scheduler().advance(lv::platform::seconds(0.1));
    // Each refresh captures both displays, adding two.
    EXPECT_EQ(displays.captures.size(), 4u);
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval);
    EXPECT_EQ(displays.captures.size(), 6u);
}

TEST_F(MTabletScreenViewTest, NoPictureIsTakenWhileAnotherApplicationIsInFront)
{
    inFront(false);
    showAll();
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval * 3);
    EXPECT_TRUE(displays.captures.empty());
    for (MTabletScreenItemView* item : view->items())
        EXPECT_TRUE(item->ivScreen->image().isNull());

    // A missing front application also blocks capture, as another application does.
    platform.workspace().setFrontmostApplication(std::nullopt); // a desktop that tells no front application
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval);
    EXPECT_TRUE(displays.captures.empty());

    inFront(true);
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval);
    EXPECT_EQ(displays.captures.size(), 2u) << "back in front, the pictures come back within 3 seconds";
}

TEST_F(MTabletScreenViewTest, APictureThatArrivesAfterItsItemWentIsDropped)
{
    showAll();
    // The pictures of the first items are still being taken when the items are replaced.
    view->setupScreens({observer->mScreens()[0]});
    // Three captures: two for the items that were replaced and one for the new item. The replaced
    // items' pictures must not land on the new item or crash.
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(displays.captures.size(), 3u);
    ASSERT_EQ(view->items().size(), 1u);
    EXPECT_FALSE(view->items()[0]->ivScreen->image().isNull());
}

TEST_F(MTabletScreenViewTest, TheTimerEndsWithTheThumbnail)
{
    showAll();
    platform.scheduler().runUntilIdle();
    EXPECT_TRUE(view->isTimerRunning());
    view.reset();
    // Once the view is destroyed, later ticks add nothing to the two first captures.
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval * 2);
    EXPECT_EQ(displays.captures.size(), 2u);
}

TEST_F(MTabletScreenViewTest, AWindowSystemThatAllowsNoCaptureLeavesTheItemsBlank)
{
    platform.displays().setCaptureAvailable(false);
    showAll();
    platform.scheduler().advance(MTabletScreenView::kRefreshInterval);
    // Capture is still tried, twice at once and twice after one period, but each try returns no
    // image.
    EXPECT_EQ(displays.captures.size(), 4u);
    for (MTabletScreenItemView* item : view->items())
        EXPECT_TRUE(item->ivScreen->image().isNull());
}

} // namespace
} // namespace lv::test
