/*
 * Tests the pressure-curve editor's model with no widget. refreshBezier loads a Bezier whose
 * control points are stored as fractions of the editor size, and the mouse calls (entered, down,
 * dragged, up, exited) move those points in editor coordinates. The cases check where a handle
 * sits, how a drag is held back by the editor's edges and by the other handle, and when the model
 * writes back into the shared Bezier. A write is reported by the boolean from mouseUp or
 * mouseExited. They also check that nothing is written when nothing moved or the size is zero.
 */
#include "CurvePoints.h"

#include "pages/pen/PressureCurveEditorModel.h"

#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGBezierPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An editor of 200 by 100 with the control points at (50, 25) and (150, 75).
struct PressureCurveEditorModelTest : ::testing::Test {
    // The fractions 0.25 and 0.75 over 200 by 100 give (50, 25) and (150, 75). mouseEntered comes
    // last so the pointer counts as inside before any press, as every drag here starts inside.
    void SetUp() override
    {
        setCurve(*bezier, {0.25, 0.25}, {0.75, 0.75});
        editor.setMSize({200, 100});
        editor.refreshBezier(bezier);
        editor.mouseEntered();
    }
    // A press on a handle and a drag to `to`; whether the release saved.
    bool drag(QPointF from, QPointF to)
    {
        // A step inside the editor returns false, so it never saves by itself; only the release
        // reports whether the Bezier was written.
        editor.mouseDown(from);
        EXPECT_FALSE(editor.mouseDragged(to));
        return editor.mouseUp();
    }

    // Shared with the editor through refreshBezier; the cases read its control-point fractions to
    // see what was saved.
    std::shared_ptr<MPenYGBezier> bezier = std::make_shared<MPenYGBezier>();
    PressureCurveEditorModel editor;
};

// Handles are 10 by 10, centred on the point and then shifted inside 200 by 100. (2, 3) would give
// (-3, -2) and moves to (0, 0); (199, 98) would end at 204, 103 and moves back to (190, 90).
TEST_F(PressureCurveEditorModelTest, AHandleIsCentredOnItsPointExceptNearAnEdge)
{
    const struct {
        QPointF at;
        QRectF handle;
    } cases[] = {{{50, 25}, {45, 20, 10, 10}},
                 {{2, 3}, {0, 0, 10, 10}},
                 {{199, 98}, {190, 90, 10, 10}},
                 {{-40, 120}, {0, 90, 10, 10}}};
    for (const auto& c : cases)
        EXPECT_EQ(editor.getCtrlRectWithPoint(c.at), c.handle) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(editor.ctrlPoint1Rect(), QRectF(45, 20, 10, 10));
}

TEST_F(PressureCurveEditorModelTest, TheControlPointsStopWhereTheirHandlesTouch)
{
    // Control point 2's handle starts at x 145: control point 1 stops at 140.
    EXPECT_TRUE(drag({50, 25}, {180, 40}));
    EXPECT_EQ(editor.ctrlPoint1(), QPointF(140, 40));
    // The handles touch but do not overlap: 140 + 5 = 145 = 150 - 5. Only x is held back here; the
    // y of 40 is taken as dragged.
    EXPECT_EQ(editor.ctrlPoint1Rect().right(), editor.ctrlPoint2Rect().left());
    // Control point 1's handle now ends at x 145: control point 2 stops at 150 going left.
    EXPECT_TRUE(drag({150, 75}, {20, 80}));
    EXPECT_EQ(editor.ctrlPoint2(), QPointF(150, 80));
}

// Each case is one control point pressed on its handle and dragged to a target. The point ends
// pinned to the editor's edges or to the other handle's stop line.
TEST_F(PressureCurveEditorModelTest, ADragToOrBeyondAnEdgeOrCornerPinsTheControlPointToThatEdge)
{
    using Drag = PressureCurveEditorModel::DragType;
    // Control point 1 stops 5 left of control point 2's handle (x 145), control point 2 5 right of control point
    // 1's handle (x 55).
    const struct {
        Drag point;
        QPointF to;
        QPointF pinned;
    } cases[] = {
        {Drag::CtrlPoint1, {0, 0}, {0, 0}},         {Drag::CtrlPoint1, {-30, -20}, {0, 0}},
        {Drag::CtrlPoint1, {0, 100}, {0, 100}},     {Drag::CtrlPoint1, {-5, 140}, {0, 100}},
        {Drag::CtrlPoint1, {200, 0}, {140, 0}},     {Drag::CtrlPoint1, {260, -50}, {140, 0}},
        {Drag::CtrlPoint1, {200, 100}, {140, 100}}, {Drag::CtrlPoint1, {300, 200}, {140, 100}},
        {Drag::CtrlPoint1, {40, -40}, {40, 0}},     {Drag::CtrlPoint1, {-60, 30}, {0, 30}},
        {Drag::CtrlPoint2, {200, 100}, {200, 100}}, {Drag::CtrlPoint2, {260, 140}, {200, 100}},
        {Drag::CtrlPoint2, {200, 0}, {200, 0}},     {Drag::CtrlPoint2, {230, -30}, {200, 0}},
        {Drag::CtrlPoint2, {0, 0}, {60, 0}},        {Drag::CtrlPoint2, {-30, -30}, {60, 0}},
        {Drag::CtrlPoint2, {0, 100}, {60, 100}},    {Drag::CtrlPoint2, {-10, 130}, {60, 100}},
        {Drag::CtrlPoint2, {170, 180}, {170, 100}}, {Drag::CtrlPoint2, {250, 60}, {200, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << int(c.point) << " to " << c.to.x() << "," << c.to.y());
        // Restores the curve and the editor before each case, because every drag writes into the
        // shared Bezier.
        SetUp();
        const bool first = c.point == Drag::CtrlPoint1;
        // The first step stays inside, so the point has already moved when the outer step comes.
        editor.mouseDown(first ? QPointF(50, 25) : QPointF(150, 75));
        ASSERT_EQ(editor.dragType(), c.point);
        editor.mouseDragged(first ? QPointF(60, 30) : QPointF(140, 70));
        // A target outside 200 by 100 is reached as a real pointer would reach it, by leaving
        // first. The leave reports that it saved.
        const bool beyond = !QRectF(0, 0, 200, 100).contains(c.to);
        if (beyond) {
            EXPECT_TRUE(editor.mouseExited()) << "leaving saves the point it left";
        }
        editor.mouseDragged(c.to);
        editor.mouseUp();
        EXPECT_EQ(first ? editor.ctrlPoint1() : editor.ctrlPoint2(), c.pinned);
        const auto& stored = first ? bezier->ctrl_point1 : bezier->ctrl_point2;
        // The stored fraction is the pinned point over the editor size: x 140 gives 140 / 200 =
        // 0.7, and x 60 for control point 2 gives 0.3.
        EXPECT_EQ(stored->x_scale, c.pinned.x() / 200);
        EXPECT_EQ(stored->y_scale, c.pinned.y() / 100);
    }
    EXPECT_EQ(bezier->start_point->x_scale, 0.0) << "start and end stay";
    EXPECT_EQ(bezier->end_point->y_scale, 1.0);
}

// 0.26 and 0.27 give (52, 27), a handle at (47, 22, 10, 10). It overlaps control point 1's handle
// at (45, 20, 10, 10), and (51, 26) lies in both.
TEST_F(PressureCurveEditorModelTest, WhereTheHandlesOverlapThePressTakesControlPoint1)
{
    bezier->ctrl_point2 = curvePoint(0.26, 0.27);
    editor.refreshBezier(bezier);
    ASSERT_TRUE(editor.ctrlPoint1Rect().intersects(editor.ctrlPoint2Rect()));
    editor.mouseDown({51, 26});
    EXPECT_EQ(editor.dragType(), PressureCurveEditorModel::DragType::CtrlPoint1);
    // (5, 5) lies in neither handle, so the press grabs nothing.
    editor.mouseDown({5, 5});
    EXPECT_EQ(editor.dragType(), PressureCurveEditorModel::DragType::None);
}

// Leaving at (160, 70) saves x 160 / 200 = 0.8 at once. The drag stays alive past the exit, so the
// next step still moves control point 2, and the release saves 170 / 200 = 0.85.
TEST_F(PressureCurveEditorModelTest, DraggingOutSavesAtOnceAndDraggingBackGoesOnMovingTheSamePoint)
{
    editor.mouseDown({150, 75});
    EXPECT_FALSE(editor.mouseDragged({160, 70}));
    EXPECT_TRUE(editor.mouseExited()) << "leaving during a drag saves";
    EXPECT_EQ(bezier->ctrl_point2->x_scale, 0.8);
    editor.mouseEntered();
    EXPECT_FALSE(editor.mouseDragged({170, 60}));
    EXPECT_EQ(editor.ctrlPoint2(), QPointF(170, 60));
    EXPECT_TRUE(editor.mouseUp());
    EXPECT_EQ(bezier->ctrl_point2->x_scale, 0.85);
}

// A press away from both handles and a drag that ends where it began both leave the release with
// nothing to save.
TEST_F(PressureCurveEditorModelTest, NothingIsWrittenWhenNothingMovedOrTheSizeIsZero)
{
    editor.mouseDown({5, 90});
    EXPECT_FALSE(editor.mouseUp()) << "a press outside the handles moves nothing";
    EXPECT_FALSE(drag({50, 25}, {50, 25})) << "the same place";

    // Its size is never set, so every fraction would divide by zero. The checks show no NaN is
    // stored and the old 0.25 stays.
    PressureCurveEditorModel sizeless;
    sizeless.refreshBezier(bezier);
    sizeless.mouseEntered();
    sizeless.mouseDown({0, 0});
    sizeless.mouseDragged({0, 0});
    EXPECT_FALSE(sizeless.mouseUp());
    EXPECT_FALSE(std::isnan(bezier->ctrl_point1->x_scale));
    EXPECT_EQ(bezier->ctrl_point1->x_scale, 0.25);
}

} // namespace
