#include "support/Models.h"
#include "support/TabPagesRoad.h"

#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVPopUpButton.h"
#include "pages/workarea/MGZQYView.h"
#include "shell/MContentTabVC.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

// The work-area page as the application registers it, over the application's own wiring: a KT202 on one
// 1600 x 1000 display, whose proportions it shares, so the whole tablet drives the whole display.
class WorkAreaPageRoad : public ::testing::Test, public TabPagesRoad {
protected:
    static constexpr double kTabletWidth = 50800;
    static constexpr double kTabletHeight = 31750;

    void SetUp() override
    {
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
        registerPages();
        page = LVNibRegistry::loadFormNibWithName<MContentTabVC>(QStringLiteral("MTabContentTabletGZQYVC"));
        ASSERT_TRUE(page);
        page->viewDidLoad();
    }
    void TearDown() override
    {
        page.reset();
        LVNibRegistry::unregisterNib(QStringLiteral("MTabContentTabletGZQYVC"));
    }

    // Where the pen hovering over the middle of the tablet lands, in event space.
    QPointF landingOfTheTabletsMiddle()
    {
        pen.hover(kTabletWidth / 2, kTabletHeight / 2);
        const std::vector<SyntheticEvent> events = takeEvents();
        EXPECT_FALSE(events.empty());
        return events.empty() ? QPointF() : events.back().position;
    }

    std::unique_ptr<MContentTabVC> page;
};

TEST_F(WorkAreaPageRoad, AScreenAreaDrawnOnThePageMovesWhereThePenLandsAtOnce)
{
    const QPointF before = landingOfTheTabletsMiddle();
    EXPECT_NEAR(before.x(), 800, 1);
    EXPECT_NEAR(before.y(), 500, 1);

    // A free tablet area, so the whole tablet keeps driving whatever screen area is drawn.
    auto* type = page->findChild<LVPopUpButton*>(QStringLiteral("mBoardTypePopUpBtn"));
    ASSERT_TRUE(type);
    type->setCurrentIndex(2);
    emit type->activated(2);

    // The screen area's left edge dragged to the middle of the 320 x 200 thumbnail.
    auto* screen = page->findChild<MGZQYView*>(QStringLiteral("screen_gzqy_view"));
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->size(), QSize(320, 200));
    QTest::mousePress(screen, Qt::LeftButton, {}, QPoint(2, 100));
    QTest::mouseMove(screen, QPoint(162, 100));
    QTest::mouseRelease(screen, Qt::LeftButton, {}, QPoint(162, 100));

    const QPointF after = landingOfTheTabletsMiddle();
    EXPECT_NEAR(after.x(), 1200, 1) << "the middle of the right half";
    EXPECT_NEAR(after.y(), 500, 1);
}

} // namespace
} // namespace lv::test
