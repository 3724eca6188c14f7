/*
 * Tests the work-area editor's model. gzqyFrame is an area inside a reference of maxSize, in y-up
 * coordinates, so the top handle sits at the larger y. A press picks a drag type from where it
 * lands. draggedRect computes the area for a pointer position measured from the press, and
 * refreshGZQYWithRect clamps that area to the reference and the minimum and stores it. The minimum
 * and the handle size follow from the reference.
 */
#include "RectNear.h"

#include "pages/workarea/AreaEditorModel.h"

#include <gtest/gtest.h>

namespace lv::test {
namespace {

using lv::AreaDragType;
using lv::AreaEditorModel;

// An editor over a 200 by 100 reference with the area (50, 30, 100, 40), everything allowed.
AreaEditorModel editor(bool minimumSize = true)
{
    AreaEditorModel model;
    model.canDragMove = true;
    model.canDragResize = true;
    model.needDragMinSize = minimumSize;
    model.maxSize = {200, 100};
    model.gzqyFrame = {50, 30, 100, 40};
    return model;
}

// A press at `from` and one drag step to `to`, the step's area clamped as the editor stores it.
QRectF drag(AreaEditorModel& model, QPointF from, QPointF to)
{
    // When draggedRect gives nothing, the expectation fails and the unchanged area is returned, so
    // a case still compares cleanly.
    model.mouseDown(from);
    const std::optional<QRectF> dragged = model.draggedRect(to);
    EXPECT_TRUE(dragged);
    return dragged ? model.refreshGZQYWithRect(*dragged) : model.gzqyFrame;
}

// The minimum is a fifth of the reference: 200 by 400 gives 40 by 80. The handle is a quarter of
// the minimum height, 80 × 0.25 = 20, but not below 10. With no minimum, both are 0 and the handle
// is 10.
TEST(AreaEditorModel, TheMinimumIsAFifthOfTheReferenceAndHandlesAreAtLeastTenPoints)
{
    const struct {
        QSizeF reference;
        bool minimumSize;
        double minWidth, minHeight, handle;
    } cases[] = {
        {{200, 100}, true, 40, 20, 10}, // 0.25 x 20 = 5 is below 10
        {{200, 400}, true, 40, 80, 20},
        {{200, 400}, false, 0, 0, 10},
    };
    for (const auto& c : cases) {
        AreaEditorModel model;
        model.maxSize = c.reference;
        model.needDragMinSize = c.minimumSize;
        EXPECT_DOUBLE_EQ(model.getGZQYMinWidth(), c.minWidth);
        EXPECT_DOUBLE_EQ(model.getGZQYMinHeight(), c.minHeight);
        EXPECT_DOUBLE_EQ(model.getCanResizeRectSize(), c.handle);
    }
}

// The area spans x 50 to 150 and y 30 to 70. The left handle starts at x 50 and y 50 - 5 = 45, the
// right at 150 - 10 = 140, the top at 70 - 10 = 60, the bottom at 30.
TEST(AreaEditorModel, HandlesSitInsideTheAreaOnTheMiddleOfEachEdgeWithTopTheLargerY)
{
    const AreaEditorModel model = editor();
    EXPECT_EQ(model.leftCanResizeRect(), QRectF(50, 45, 10, 10));
    EXPECT_EQ(model.rightCanResizeRect(), QRectF(140, 45, 10, 10));
    EXPECT_EQ(model.topCanResizeRect(), QRectF(95, 60, 10, 10));
    EXPECT_EQ(model.bottomCanResizeRect(), QRectF(95, 30, 10, 10));
}

// A left drag of -30 gives x 20, width 130. Past the border it gives x 0 and width 150, since the
// right edge stays at 150. Past the minimum it gives 150 - 40 = 110. A move of +120, +60 would
// give (170, 90), which clamps to (100, 60).
TEST(AreaEditorModel, EdgeDragsKeepTheOppositeEdgeAndStopAtBordersAndTheMinimum)
{
    const struct {
        const char* what;
        QPointF from, to;
        AreaDragType type;
        QRectF result;
    } cases[] = {
        {"left edge to the left", {52, 50}, {22, 50}, AreaDragType::Left, {20, 30, 130, 40}},
        {"left edge past the left border", {52, 50}, {-40, 50}, AreaDragType::Left, {0, 30, 150, 40}},
        {"left edge right past the minimum", {52, 50}, {190, 50}, AreaDragType::Left, {110, 30, 40, 40}},
        {"right edge past the right border", {148, 50}, {400, 50}, AreaDragType::Right, {50, 30, 150, 40}},
        {"right edge left past the minimum", {148, 50}, {0, 50}, AreaDragType::Right, {50, 30, 40, 40}},
        {"top edge past the top border", {100, 68}, {100, 300}, AreaDragType::Top, {50, 30, 100, 70}},
        {"bottom edge past the bottom border", {100, 32}, {100, -90}, AreaDragType::Bottom, {50, 0, 100, 70}},
        {"bottom edge up past the minimum", {100, 32}, {100, 95}, AreaDragType::Bottom, {50, 50, 100, 20}},
        {"move past the right and top borders", {80, 40}, {200, 100}, AreaDragType::Move, {100, 60, 100, 40}},
        {"move past the left and bottom borders", {80, 40}, {-100, -100}, AreaDragType::Move, {0, 0, 100, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AreaEditorModel model = editor();
        EXPECT_EQ(drag(model, c.from, c.to), c.result);
        EXPECT_EQ(model.mDragType, c.type);
    }
}

// The first step clamps to (100, 60). The second is +10, +5 from the press, not from the clamped
// area, so it gives (60, 35).
TEST(AreaEditorModel, EveryStepIsMeasuredFromThePressSoADragThatLeavesAndComesBackEndsAtThePointer)
{
    AreaEditorModel model = editor();
    model.mouseDown({80, 40});
    model.refreshGZQYWithRect(*model.draggedRect({500, 500}));
    EXPECT_EQ(model.gzqyFrame, QRectF(100, 60, 100, 40));
    model.refreshGZQYWithRect(*model.draggedRect({90, 45}));
    EXPECT_EQ(model.gzqyFrame, QRectF(60, 35, 100, 40));
}

// With resizing off, a press where the left handle would be grabs the whole area for a move.
TEST(AreaEditorModel, AMoveOnlyEditorMovesFromItsHandlePositionsToo)
{
    AreaEditorModel model = editor(false);
    model.canDragResize = false;
    EXPECT_EQ(model.mouseDown({52, 50}), std::optional(Qt::OpenHandCursor));
    EXPECT_EQ(model.mDragType, AreaDragType::Move);
    EXPECT_EQ(model.cursorAt({52, 50}), Qt::OpenHandCursor);
}

TEST(AreaEditorModel, APressOutsideTheAreaGrabsNothing)
{
    AreaEditorModel model = editor();
    EXPECT_EQ(model.mouseDown({10, 10}), std::optional(Qt::ArrowCursor));
    EXPECT_EQ(model.mDragType, AreaDragType::None);
    EXPECT_FALSE(model.draggedRect({60, 60}));
    EXPECT_EQ(model.gzqyFrame, QRectF(50, 30, 100, 40));
}

// On a handle, mouseDown returns no cursor, so the resize cursor from cursorAt stays.
TEST(AreaEditorModel, APressOnAHandleKeepsTheResizeCursor)
{
    AreaEditorModel model = editor();
    EXPECT_EQ(model.cursorAt({52, 50}), Qt::SizeHorCursor);
    EXPECT_EQ(model.cursorAt({100, 68}), Qt::SizeVerCursor);
    EXPECT_EQ(model.mouseDown({52, 50}), std::nullopt);
    EXPECT_EQ(model.mDragType, AreaDragType::Left);
}

// Size first: width 500 is capped to 200 and height 5 is raised to 20. Then the origin: x -10
// becomes 0, and y 90 becomes 100 - 20 = 80. In the second case, 10 by 10 grows to 40 by 20 and x
// 190 moves back to 160.
TEST(AreaEditorModel, ClampingFixesTheSizeFirstAndThenTheOrigin)
{
    const AreaEditorModel model = editor();
    EXPECT_EQ(model.getValidRectWithFrame({-10, 90, 500, 5}), QRectF(0, 80, 200, 20));
    EXPECT_EQ(model.getValidRectWithFrame({190, -5, 10, 10}), QRectF(160, 0, 40, 20));
}

} // namespace
} // namespace lv::test
