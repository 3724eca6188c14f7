/*
 * Checks CalibrationTools::calculateAffineTransformFrom, which fits an affine map from the first
 * count tablet points to the display points at the same indices. Most tests make display points by
 * pushing tablet points through the known map tilted with mapped, then compare the fit with
 * expectTransform. Exact pairs must give that map back, and noisy pairs must give the
 * least-squares map. Input with no unique finite map, too few pairs or vectors that are too short
 * must give a failed Result whose error text is not empty.
 */
#include "prefs/CalibrationTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using lv::AffineTransform;

// A pen display's kind of calibration: tablet units to points, y turned upward, slightly rotated.
const AffineTransform tilted{.a = 0.12, .b = -0.003, .c = 0.002, .d = -0.108, .tx = 10.5, .ty = 1082.0};

// Where the calibration window puts its five crosshairs, in raw tablet units.
const std::vector<QPointF> crosshairs = {{3000, 2000}, {29000, 2000}, {29000, 17000}, {3000, 17000}, {16000, 9500}};

// Keeps the order of points, so result[i] is the image of points[i]; the fit pairs the two vectors
// by index.
std::vector<QPointF> mapped(const AffineTransform& transform, const std::vector<QPointF>& points)
{
    std::vector<QPointF> result;
    for (const QPointF& point : points)
        result.push_back(transform.map(point));
    return result;
}

// The four linear coefficients multiply tablet coordinates of up to about 3e4, so an error of
// 1e-12 in a moves a point at x = 29000 by about 3e-8; translations therefore get a tolerance 1e4
// times wider.
void expectTransform(const AffineTransform& actual, const AffineTransform& expected, double tolerance)
{
    EXPECT_NEAR(actual.a, expected.a, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.c, expected.c, tolerance);
    EXPECT_NEAR(actual.d, expected.d, tolerance);
    EXPECT_NEAR(actual.tx, expected.tx, tolerance * 1e4);
    EXPECT_NEAR(actual.ty, expected.ty, tolerance * 1e4);
}

// Five exact pairs leave zero residual, so the least-squares answer is tilted itself, up to
// rounding.
TEST(CalibrationToolsTest, FivePairsOnAnAffineMapGiveThatMap)
{
    const lv::Result<AffineTransform> fit =
        CalibrationTools::calculateAffineTransformFrom(crosshairs, mapped(tilted, crosshairs), 5);
    // ASSERT rather than EXPECT, because the dereference below needs a value; the message shows
    // why the fit failed.
    ASSERT_TRUE(fit) << qPrintable(fit.error());
    expectTransform(*fit, tilted, 1e-12);
}

// The sixth pair lies far off tilted; with count 5 it must be ignored, since fitting it would pull
// every coefficient away from tilted.
TEST(CalibrationToolsTest, OnlyTheFirstCountPairsAreFitted)
{
    std::vector<QPointF> screen = mapped(tilted, crosshairs);
    std::vector<QPointF> tablet = crosshairs;
    tablet.push_back({1, 1});
    screen.push_back({5000, -5000});
    const lv::Result<AffineTransform> fit = CalibrationTools::calculateAffineTransformFrom(tablet, screen, 5);
    ASSERT_TRUE(fit) << qPrintable(fit.error());
    expectTransform(*fit, tilted, 1e-12);
}

TEST(CalibrationToolsTest, NoisyPairsGiveTheLeastSquaresMap)
{
    // Corners and centre of a rectangle around (16000, 9500). Noise that is orthogonal to the columns
    // (1, x, y) of the system leaves the least-squares answer on the noiseless map, while no map fits
    // the noisy points exactly.
    const std::vector<QPointF> tablet = {{12000, 6500}, {20000, 6500}, {20000, 12500}, {12000, 12500}, {16000, 9500}};
    // A worked check of the comment above: noiseX sums to 4·1.5 − 6 = 0, weighted by x to
    // 1.5·64000 − 6·16000 = 0 and weighted by y to 1.5·38000 − 6·9500 = 0. noiseY alternates ±2
    // over matching corners, so its three sums cancel too.
    const double noiseX[] = {1.5, 1.5, 1.5, 1.5, -6.0};
    const double noiseY[] = {2.0, -2.0, 2.0, -2.0, 0.0};
    std::vector<QPointF> screen = mapped(tilted, tablet);
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen[i] += QPointF(noiseX[i], noiseY[i]);

    const lv::Result<AffineTransform> fit = CalibrationTools::calculateAffineTransformFrom(tablet, screen, 5);
    ASSERT_TRUE(fit) << qPrintable(fit.error());
    // Looser than the exact cases: 1e-10 on coefficients, which allows 1e-6 on translations.
    expectTransform(*fit, tilted, 1e-10);
}

TEST(CalibrationToolsTest, TheFitLeavesResidualsOrthogonalToEveryUnknown)
{
    // The normal equations: for the best map the residuals sum to 0, also weighted by x and by y.
    const std::vector<QPointF> tablet = {{3100, 1950}, {28800, 2100}, {29050, 16900}, {2950, 17100}, {16020, 9480}};
    // Hand-picked pairs that no affine map fits exactly; the check on largest confirms a residual
    // above 1, so the zero sums come from the fit and not from a perfect match.
    const std::vector<QPointF> screen = {{383, 1075}, {3467, 996}, {3521, -770}, {380, -763}, {1944, 50}};
    const lv::Result<AffineTransform> fit = CalibrationTools::calculateAffineTransformFrom(tablet, screen, 5);
    ASSERT_TRUE(fit) << qPrintable(fit.error());

    // sums[axis][w] adds up one axis's residuals with weight 1, x or y. Each is half the
    // derivative of that axis's squared error with respect to one unknown, so all six vanish at
    // the minimum.
    double sums[2][3] = {};
    double largest = 0;
    for (std::size_t i = 0; i < tablet.size(); ++i) {
        const QPointF residual = fit->map(tablet[i]) - screen[i];
        largest = std::max({largest, std::abs(residual.x()), std::abs(residual.y())});
        const double weights[3] = {1.0, tablet[i].x(), tablet[i].y()};
        for (int w = 0; w < 3; ++w) {
            sums[0][w] += residual.x() * weights[w];
            sums[1][w] += residual.y() * weights[w];
        }
    }
    EXPECT_GT(largest, 1.0) << "the pairs are not on one affine map";
    for (int axis = 0; axis < 2; ++axis) {
        // The plain sums must be within 1e-6 of 0, but the weighted sums only within 1e-2, because
        // rounding in each residual is multiplied by coordinates of up to about 29000.
        EXPECT_NEAR(sums[axis][0], 0, 1e-6);
        EXPECT_NEAR(sums[axis][1], 0, 1e-2);
        EXPECT_NEAR(sums[axis][2], 0, 1e-2);
    }
}

TEST(CalibrationToolsTest, InputWithoutAUniqueMapIsRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<QPointF> good = mapped(tilted, crosshairs);
    struct Case {
        const char* what;
        std::vector<QPointF> tablet;
        std::vector<QPointF> screen;
        std::int32_t count;
    };
    // Three groups of failures. First, a count below 3 or above either vector's size. Second,
    // tablet points that are collinear, coincident or not finite, so no unique solution exists.
    // Third, display points at one place or on a line: a fit exists there, yet it must still be
    // refused. The last case would need coefficients near 1e600, beyond any double.
    const Case cases[] = {
        {"two pairs", crosshairs, good, 2},
        {"no pairs", crosshairs, good, 0},
        {"a negative count", crosshairs, good, -5},
        {"more pairs than tablet points", {crosshairs.begin(), crosshairs.begin() + 4}, good, 5},
        {"more pairs than display points", crosshairs, {good.begin(), good.begin() + 4}, 5},
        {"three tablet points on a line", {{0, 0}, {100, 50}, {300, 150}}, {{0, 0}, {10, 0}, {0, 10}}, 3},
        {"five tablet points on a line",
         {{1000, 1000}, {2000, 2000}, {3000, 3000}, {4000, 4000}, {5000, 5000}},
         {{0, 0}, {10, 0}, {0, 10}, {10, 10}, {5, 5}},
         5},
        {"every tablet point at one place", std::vector<QPointF>(5, QPointF(1000, 700)), good, 5},
        {"a tablet point not a number", {{0, 0}, {100, 0}, {0, nan}, {100, 100}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 4},
        {"a display point infinite", {{0, 0}, {100, 0}, {0, 100}, {100, 100}}, {{0, 0}, {inf, 0}, {0, 1}, {1, 1}}, 4},
        {"every display point at one place", crosshairs, std::vector<QPointF>(5, QPointF(960, 540)), 5},
        {"display points on a line", crosshairs, {{0, 0}, {100, 100}, {300, 300}, {50, 50}, {70, 70}}, 5},
        {"a fit beyond any number", {{0, 0}, {1e-300, 0}, {0, 1e-300}}, {{0, 0}, {1e300, 0}, {0, 1e300}}, 3},
    };
    // EXPECT, not ASSERT, so every case is tried in one run, and c.what names the case that
    // failed.
    for (const Case& c : cases) {
        const lv::Result<AffineTransform> fit =
            CalibrationTools::calculateAffineTransformFrom(c.tablet, c.screen, c.count);
        EXPECT_FALSE(fit) << c.what;
        EXPECT_FALSE(fit.error().isEmpty()) << c.what;
    }
}

// Three pairs not on a line give six equations for the six unknowns, the smallest count the
// function accepts.
TEST(CalibrationToolsTest, ThreeSpreadPairsAreEnough)
{
    const std::vector<QPointF> tablet = {{0, 0}, {1000, 0}, {0, 1000}};
    const lv::Result<AffineTransform> fit =
        CalibrationTools::calculateAffineTransformFrom(tablet, mapped(tilted, tablet), 3);
    ASSERT_TRUE(fit) << qPrintable(fit.error());
    expectTransform(*fit, tilted, 1e-12);
}

} // namespace
