/*
 * Tests the pressure test pad at two levels. The model turns a press and the drags after it into a
 * chain of segments whose width is ten times the pressure. MPenYGDrawView keeps up to 201 segments
 * and flattens them into a cached image on the next drag, and it reports status and each drag's
 * pressure through callbacks. picture and largestDifference compare the drawing before and after
 * flattening.
 */
#include "pages/pen/MPenYGDrawView.h"
#include "pages/pen/PressureTestPadModel.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Each drag joins the last point to the new one, with width 10 × pressure: 1.0 gives 10, 0.5 gives
// 5, 0.25 gives 2.5. A second press starts a new chain at (100, 50), not at the old end (40, 20).
TEST(PressureTestPadModel, AStrokeIsAChainFromThePressThroughEveryDragPoint)
{
    PressureTestPadModel pad;
    pad.mouseDown({10, 10});
    pad.mouseDragged({20, 10}, 1.0, true, Qt::blue);
    pad.mouseDragged({30, 20}, 0.5, true, Qt::blue);
    pad.mouseDragged({40, 20}, 0.0, true, Qt::blue);
    pad.mouseDown({100, 50});
    pad.mouseDragged({110, 60}, 0.25, false, Qt::blue);
    const auto& segments = pad.models();
    ASSERT_EQ(segments.size(), 4U);
    const struct {
        QPointF start, end;
        double width;
    } expected[] = {
        {{10, 10}, {20, 10}, 10}, {{20, 10}, {30, 20}, 5}, {{30, 20}, {40, 20}, 0}, {{100, 50}, {110, 60}, 2.5}};
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(segments[i].startPoint, expected[i].start);
        EXPECT_EQ(segments[i].endPoint, expected[i].end);
        EXPECT_EQ(segments[i].lineWidth, expected[i].width);
    }
    EXPECT_FALSE(segments[3].pressHasCurve);
}

// Renders the pad onto white at its own size, so undrawn parts of two pictures compare equal.
QImage picture(MPenYGDrawView& pad)
{
    QImage image(pad.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    pad.render(&painter);
    return image;
}

// The largest difference of one colour channel between two pictures of one size: a line drawn into the flattened
// picture and then copied may round its soft edge differently by a step or two.
int largestDifference(const QImage& a, const QImage& b)
{
    // Both images must be the same size; only red, green and blue are compared, not alpha.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// 201 drags keep 201 segments and no cached image. The 202nd leaves only its own segment and moves
// everything before it into the cache, while the rendered picture stays within 3 per channel.
TEST(MPenYGDrawView, The202ndDragFlattensTheDrawingWithoutChangingThePicture)
{
    MPenYGDrawView pad;
    pad.resize(300, 200);
    pad.press({5, 100});
    for (int i = 0; i < 201; ++i)
        pad.drag({5.0 + i, 100.0 + (i % 7)}, 0.5, true);
    ASSERT_EQ(pad.model().models().size(), 201U);
    EXPECT_TRUE(pad.cachedImage().isNull());
    const QImage before = picture(pad);
    // A drag that ends off the pad adds a segment that is not drawn.
    pad.drag({400, 100}, 0.5, true);
    EXPECT_EQ(pad.model().models().size(), 1U);
    EXPECT_FALSE(pad.cachedImage().isNull());
    EXPECT_LE(largestDifference(picture(pad), before), 3);
    QImage blank(before.size(), before.format());
    blank.fill(Qt::white);
    EXPECT_GT(largestDifference(picture(pad), blank), 3) << "something is drawn";

    // Clearing drops both the segments and the cache.
    pad.clearUp();
    EXPECT_TRUE(pad.model().models().empty());
    EXPECT_TRUE(pad.cachedImage().isNull());
}

// The three reports come one each from the drag inside, the drag past the 300-wide pad and the
// release. Every drag, the one outside too, passes its pressure to the drag callback.
TEST(MPenYGDrawView, ThePadReportsLeavingDuringADragAndTheRelease)
{
    MPenYGDrawView pad;
    pad.resize(300, 200);
    std::vector<int> statuses;
    std::vector<double> pressures;
    pad.setStatusChanged([&](int status) { statuses.push_back(status); });
    pad.setMouseDragBlock([&](const MPenYGDrawModel& segment) { pressures.push_back(segment.mPress); });
    pad.press({10, 10});
    EXPECT_TRUE(statuses.empty()) << "a press reports nothing";
    pad.drag({20, 20}, 0.4, true);
    pad.drag({350, 20}, 0.6, true);
    pad.release();
    EXPECT_EQ(statuses, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pressures, (std::vector<double>{0.4, 0.6}));
}

} // namespace
