/*
 * Table-driven checks of the work-area geometry functions. They cover fitting the screen's
 * proportions onto the tablet, fitting the thumbnail and its items, placing frames on the page and
 * flipping y, storing an area as fractions of a reference size, and the corner lines between two
 * rectangles. Each case gives exact numbers, so the expected values can be traced by hand.
 */
#include "RectNear.h"

#include "pages/workarea/WorkAreaGeometry.h"
#include "prefs/MTabletGZQYScreenModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lv::test {
namespace {

namespace geometry = lv::workarea;

TEST(ProportionalBoardArea, TheLargestTopAlignedAreaOfTheScreensProportions)
{
    // NaN must be rejected, not carried into the rectangle.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        QSizeF screen, board;
        double xFraction;
        std::optional<QRectF> area;
    } cases[] = {
        {"16:9 over 160 by 100", {1600, 900}, {160, 100}, 0, QRectF(0, 10, 160, 90)},
        {"ratios equal to the hundredth", {177.78, 100}, {177.01, 100}, 0.3, QRectF(0, 0, 177.01, 100)},
        {"ratios that differ in the hundredth", {177.78, 100}, {176.99, 100}, 0, QRectF(0, 0.4444, 176.99, 99.5556)},
        {"portrait over a wide tablet", {90, 160}, {160, 100}, 0.25, QRectF(40, 0, 56.25, 100)},
        {"x kept on the tablet", {90, 160}, {160, 100}, 0.9, QRectF(103.75, 0, 56.25, 100)},
        {"a negative x is 0", {90, 160}, {160, 100}, -0.5, QRectF(0, 0, 56.25, 100)},
        {"a wide screen area over a portrait tablet", {200, 100}, {100, 160}, 0, QRectF(0, 110, 100, 50)},
        {"no screen area", {0, 0}, {160, 100}, 0, std::nullopt},
        {"a screen area without height", {160, 0}, {160, 100}, 0, std::nullopt},
        {"no tablet area", {1600, 900}, {0, 0}, 0, std::nullopt},
        {"a fraction that is no number", {1600, 900}, {160, 100}, nan, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QRectF> area = geometry::proportionalBoardArea(c.screen, c.board, c.xFraction);
        // The presence of a result is asserted first, so an unexpected empty optional is never
        // dereferenced.
        ASSERT_EQ(area.has_value(), c.area.has_value());
        if (area) {
            EXPECT_TRUE(rectNear(*area, *c.area));
        }
    }
}

TEST(ScreenThumbnail, FitsInto720By200WithOneScale)
{
    const struct {
        QSizeF content;
        QSizeF size;
    } cases[] = {
        {{3840, 1080}, {711.111, 200}}, // two 1920 x 1080 side by side: 720 wide would be 202.5 high
        {{1920, 1080}, {355.556, 200}},
        {{1080, 1920}, {112.5, 200}},
        {{7200, 1000}, {720, 100}},
        {{0, 0}, {0, 0}},
        {{1920, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content.width()) + " by " + testing::PrintToString(c.content.height()));
        const geometry::ThumbnailFit fit = geometry::fitThumbnail(c.content);
        EXPECT_NEAR(fit.size.width(), c.size.width(), 1e-3);
        EXPECT_NEAR(fit.size.height(), c.size.height(), 1e-3);
        // An empty content has no meaningful scale, so only the size is checked for it.
        if (!c.size.isEmpty()) {
            EXPECT_NEAR(fit.scale * c.content.width(), fit.size.width(), 1e-9);
            EXPECT_NEAR(fit.scale * c.content.height(), fit.size.height(), 1e-9);
        }
    }
}

TEST(ScreenThumbnail, DisplaysKeepTheirArrangementAndADisplayAloneSitsAtTheOrigin)
{
    const double scale = 200.0 / 1080;
    EXPECT_TRUE(
        rectNear(geometry::thumbnailItemFrame({1920, 0, 1920, 1080}, scale, false), {355.556, 0, 355.556, 200}));
    // With the alone flag set, the frame's origin is dropped and only its scaled size is kept.
    EXPECT_TRUE(rectNear(geometry::thumbnailItemFrame({1920, 540, 1920, 1080}, scale, true), {0, 0, 355.556, 200}));
}

TEST(WorkAreaPlacement, TheThumbnailAndThePictureHangFromThePageAreasTopCentredAcrossIt)
{
    // Centred across the page: x = (760 - 720)/2 = 20.
    EXPECT_EQ(geometry::thumbnailFrame({760, 544}, {720, 100}), QRectF(20, 260, 720, 100));
    EXPECT_EQ(geometry::pictureFrame({760, 544}, {300, 160}), QRectF(230, 70, 300, 160));
    // Flipping gives y' = height - y - h: 544 - 260 - 100 = 184. For a point it is 10 - 4 = 6.
    EXPECT_EQ(geometry::flipped(QRectF(20, 260, 720, 100), 544), QRectF(20, 184, 720, 100));
    EXPECT_EQ(geometry::flipped(QPointF(5, 4), 10), QPointF(5, 6));
}

TEST(WorkAreaFractions, AnAreaIsStoredAsSharesOfItsReferenceAndAReferenceWithoutSizeStoresNothing)
{
    MTabletGZQYScreenModel area;
    // Preset so the assertion below shows the value was overwritten.
    area.offset_x_scale = 0.5;
    ASSERT_TRUE(geometry::storeFractions(area, QRectF(10, 20, 100, 40), QSizeF(200, 80)));
    // Each value is a share of the reference: 10/200, 20/80, 100/200 and 40/80.
    EXPECT_DOUBLE_EQ(area.offset_x_scale, 0.05);
    EXPECT_DOUBLE_EQ(area.offset_y_scale, 0.25);
    EXPECT_DOUBLE_EQ(area.offset_width_scale, 0.5);
    EXPECT_DOUBLE_EQ(area.offset_height_scale, 0.5);
    // Reading the fractions back against 400 x 160 doubles every value.
    EXPECT_EQ(geometry::areaInside(area, QSizeF(400, 160)), QRectF(20, 40, 200, 80));

    // A zero or infinite reference dimension makes storeFractions return false and leave the model
    // untouched.
    for (const QSizeF reference : {QSizeF(0, 0), QSizeF(200, 0), QSizeF(std::numeric_limits<double>::infinity(), 80)}) {
        EXPECT_FALSE(geometry::storeFractions(area, QRectF(0, 0, 0, 0), reference));
        EXPECT_DOUBLE_EQ(area.offset_x_scale, 0.05) << "unchanged";
    }
    EXPECT_FALSE(
        geometry::storeFractions(area, QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1), QSizeF(200, 80)));
    EXPECT_DOUBLE_EQ(area.offset_x_scale, 0.05) << "unchanged";
}

TEST(MappingLines, JoinLikeCorners)
{
    const auto lines = geometry::mappingLines({0, 0, 10, 5}, {100, 200, 40, 20});
    // Line i joins corner i of the first rectangle to the same corner of the second, with y = 0 as
    // the bottom.
    EXPECT_EQ(lines[0], QLineF(0, 0, 100, 200));  // bottom-left
    EXPECT_EQ(lines[1], QLineF(0, 5, 100, 220));  // top-left
    EXPECT_EQ(lines[2], QLineF(10, 5, 140, 220)); // top-right
    EXPECT_EQ(lines[3], QLineF(10, 0, 140, 200)); // bottom-right
}

} // namespace
} // namespace lv::test
