/*
 * Drives the MGZQYView widget with real Qt events. setupGZQYFrame places the editor over its
 * reference in the parent and shows an area. Pointer events move the area, each drag step reports
 * its kind and area through gzqyChanged, and releasing or leaving calls gzqyToSave. Pointer
 * positions are written y-up and turned into the widget's y-down points by at().
 */
#include "RectNear.h"

#include "pages/workarea/MGZQYView.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace lv::test {
namespace {

using lv::AreaDragType;

// An editor over the reference (50, 100, 200, 100) of a 300 high parent (y-up), showing (50, 30, 100, 40) with
// everything allowed, recording its reports and save requests. Pointer positions are given y-up in the editor.
struct MGZQYViewTest : ::testing::Test {
    void SetUp() override
    {
        parent.resize(400, 300);
        editor = new MGZQYView(&parent);
        editor->setCanDragMove(true);
        editor->setCanDragResize(true);
        editor->setNeedDragMinSize(true);
        // The area comes before the reference, which places the editor in its parent.
        editor->setupGZQYFrame({50, 30, 100, 40}, {50, 100, 200, 100});
        editor->gzqyChanged = [this](AreaDragType type, const QRectF& area) { reports.emplace_back(type, area); };
        editor->gzqyToSave = [this] { ++saves; };
    }
    // y-up in the editor to the widget's own position.
    QPoint at(double x, double y) const { return QPointF(x, editor->height() - y).toPoint(); }
    void enter()
    {
        // Marks the pointer as inside, as the editor expects before a press.
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(editor, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(editor, &event);
    }
    void press(double x, double y) { QTest::mousePress(editor, Qt::LeftButton, {}, at(x, y)); }
    void move(double x, double y) { QTest::mouseMove(editor, at(x, y)); }
    void release(double x, double y) { QTest::mouseRelease(editor, Qt::LeftButton, {}, at(x, y)); }

    QWidget parent;
    MGZQYView* editor = nullptr;
    std::vector<std::pair<AreaDragType, QRectF>> reports;
    int saves = 0;
};

TEST_F(MGZQYViewTest, CoversItsReferenceInTheParentFlippedAtTheWidget)
{
    // Flipping y-up 100 to 200 in a 300-high parent gives 300 - 200 = 100, so the flipped geometry
    // matches the given numbers.
    EXPECT_EQ(editor->geometry(), QRect(50, 100, 200, 100));
    EXPECT_EQ(editor->maxFrame(), QRectF(50, 100, 200, 100));
}

TEST_F(MGZQYViewTest, ReportsEveryStepWithItsKindAndAsksForASaveOnRelease)
{
    enter();
    // 52 lies in the left handle (x 50 to 60). The steps -30 and -51 give x 20 and then -1, which
    // clamps to 0, and the release adds the one save.
    press(52, 50);
    move(22, 50);
    move(1, 50); // the pointer stays in the editor; the handle was pressed right of the area's edge
    release(1, 50);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, AreaDragType::Left);
    EXPECT_EQ(reports[0].second, QRectF(20, 30, 130, 40));
    EXPECT_EQ(reports[1].second, QRectF(0, 30, 150, 40)) << "the left border stops it, the right edge stays";
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(editor->gzqyFrame(), QRectF(0, 30, 150, 40));
}

TEST_F(MGZQYViewTest, TheTopHandleIsTheEdgeAtTheLargerYNearTheWidgetsTopEdge)
{
    enter();
    // The move of +20 raises only the top edge: height 40 + 20 = 60.
    press(100, 68);
    EXPECT_LT(at(100, 68).y(), editor->height() / 2) << "y-up 68 is near the widget's top";
    move(100, 88);
    release(100, 88);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, AreaDragType::Top);
    EXPECT_EQ(reports[0].second, QRectF(50, 30, 100, 60));
}

// A press outside the area moves nothing, yet the release still asks for one save.
TEST_F(MGZQYViewTest, APressOutsideTheAreaChangesNothingButStillSavesOnRelease)
{
    enter();
    press(10, 10);
    move(60, 60);
    release(60, 60);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(editor->gzqyFrame(), QRectF(50, 30, 100, 40));
}

TEST_F(MGZQYViewTest, LeavingDuringADragSavesAtOnceAndAtEveryStepOutsideAndComingBackResumes)
{
    enter();
    press(80, 40);
    // +10, +5 from the press moves the area to (60, 35): one report, no save yet.
    move(90, 45);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(saves, 0);

    // 250 is past the 200-wide editor, so the step counts as leaving: one save for the leave and
    // one for the step.
    move(250, 45); // past the editor's right edge: Qt sends no leave while the button is held
    EXPECT_FALSE(editor->isMouseEntered());
    EXPECT_EQ(saves, 2) << "one for leaving, one for the step outside";
    move(260, 45);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(reports.size(), 1u) << "outside the area does not follow the pointer";

    // Back inside, the step is +20, +10 from the press (80, 40), giving (70, 40).
    move(100, 50);
    EXPECT_TRUE(editor->isMouseEntered());
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].second, QRectF(70, 40, 100, 40)) << "measured from the press";
    release(100, 50);
    EXPECT_EQ(saves, 4);
}

// A leave right after a released drag saves once more; entering again ends that drag, so the next
// leave saves nothing.
TEST_F(MGZQYViewTest, AfterADragReleasedInsideLeavingSavesOnceMoreUntilThePointerComesBack)
{
    enter();
    press(80, 40);
    move(90, 45);
    release(90, 45);
    EXPECT_EQ(saves, 1);
    leave();
    EXPECT_EQ(saves, 2);
    enter();
    leave();
    EXPECT_EQ(saves, 2) << "entering again ends the drag";
}

// Neither refreshGZQYFrame nor setupGZQYFrame calls gzqyChanged or gzqyToSave, and the area is
// kept even though it exceeds its 100 by 100 reference.
TEST_F(MGZQYViewTest, SettingOrShowingAnAreaReportsNothing)
{
    editor->refreshGZQYFrame({0, 0, 10, 10});
    editor->setupGZQYFrame({0, 0, 300, 300}, {0, 0, 100, 100});
    EXPECT_EQ(editor->gzqyFrame(), QRectF(0, 0, 300, 300)) << "shown as given, not clamped";
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(saves, 0);
}

} // namespace
} // namespace lv::test
