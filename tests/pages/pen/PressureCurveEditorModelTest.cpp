#include "CurvePoints.h"

#include "pages/pen/PressureCurveEditorModel.h"

#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGBezierPoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An editor of 200 by 100 with the control points at (50, 25) and (150, 75).
struct PressureCurveEditorModelTest : ::testing::Test {
    void SetUp() override
    {
        bezier->start_point = curvePoint(0, 0);
        bezier->end_point = curvePoint(1, 1);
        bezier->ctrl_point1 = curvePoint(0.25, 0.25);
        bezier->ctrl_point2 = curvePoint(0.75, 0.75);
        editor.setMSize({200, 100});
        editor.refreshBezier(bezier);
        editor.mouseEntered();
    }
    // A press on a handle and a drag to `to`; whether the release saved.
    bool drag(QPointF from, QPointF to)
    {
        editor.mouseDown(from);
        EXPECT_FALSE(editor.mouseDragged(to));
        return editor.mouseUp();
    }

    std::shared_ptr<MPenYGBezier> bezier = std::make_shared<MPenYGBezier>();
    PressureCurveEditorModel editor;
};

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
    EXPECT_EQ(editor.ctrlPoint1Rect().right(), editor.ctrlPoint2Rect().left());
    // Control point 1's handle now ends at x 145: control point 2 stops at 150 going left.
    EXPECT_TRUE(drag({150, 75}, {20, 80}));
    EXPECT_EQ(editor.ctrlPoint2(), QPointF(150, 80));
}

TEST_F(PressureCurveEditorModelTest, ControlPointsStayWithinTheEditor)
{
    drag({50, 25}, {-30, -20});
    EXPECT_EQ(editor.ctrlPoint1(), QPointF(0, 0));
    drag({150, 75}, {260, 140});
    EXPECT_EQ(editor.ctrlPoint2(), QPointF(200, 100));
    EXPECT_EQ(bezier->ctrl_point2->x_scale, 1.0) << "the top-right corner stores (1, 1)";
    EXPECT_EQ(bezier->ctrl_point2->y_scale, 1.0);
    EXPECT_EQ(bezier->ctrl_point1->x_scale, 0.0);
    EXPECT_EQ(bezier->start_point->x_scale, 0.0) << "start and end stay";
    EXPECT_EQ(bezier->end_point->y_scale, 1.0);
}

TEST_F(PressureCurveEditorModelTest, WhereTheHandlesOverlapThePressTakesControlPoint1)
{
    bezier->ctrl_point2 = curvePoint(0.26, 0.27);
    editor.refreshBezier(bezier);
    ASSERT_TRUE(editor.ctrlPoint1Rect().intersects(editor.ctrlPoint2Rect()));
    editor.mouseDown({51, 26});
    EXPECT_EQ(editor.dragType(), PressureCurveEditorModel::DragType::CtrlPoint1);
    editor.mouseDown({5, 5});
    EXPECT_EQ(editor.dragType(), PressureCurveEditorModel::DragType::None);
}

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

TEST_F(PressureCurveEditorModelTest, NothingIsWrittenWhenNothingMovedOrTheSizeIsZero)
{
    editor.mouseDown({5, 90});
    EXPECT_FALSE(editor.mouseUp()) << "a press outside the handles moves nothing";
    EXPECT_FALSE(drag({50, 25}, {50, 25})) << "the same place";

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
