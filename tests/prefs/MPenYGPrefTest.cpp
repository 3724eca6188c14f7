/*
 * Checks the pressure curve of MPenYGPref: a cubic Bézier from start through two control points to
 * end, looked up by x to give an output pressure as y. The static functions walk t = 0, 0.001, …,
 * 0.999. One returns the y of the first visited point whose x reaches the input, or −1 if none
 * does before the walk stops at the curve's length. Another sums the distances between visited
 * points. A curve with all four points on the diagonal returns its input unchanged. The member
 * lookup reads its points from mBezier and must equal the static walk bit for bit, also after the
 * points are edited in place.
 */
#include "prefs/MPenYGPref.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Curve {
    QPointF start;
    QPointF ctrl1;
    QPointF ctrl2;
    QPointF end;
};

// Wraps a point as the shared object that MPenYGBezier holds; only x_scale and y_scale are set.
std::shared_ptr<MPenYGBezierPoint> pointOf(QPointF p)
{
    auto point = std::make_shared<MPenYGBezierPoint>();
    point->x_scale = p.x();
    point->y_scale = p.y();
    return point;
}

// Gives each of the four points its own shared object, so tests can later edit one in place.
MPenYGPref prefOf(const Curve& curve)
{
    MPenYGPref pref;
    pref.mBezier = std::make_shared<MPenYGBezier>();
    pref.mBezier->start_point = pointOf(curve.start);
    pref.mBezier->ctrl_point1 = pointOf(curve.ctrl1);
    pref.mBezier->ctrl_point2 = pointOf(curve.ctrl2);
    pref.mBezier->end_point = pointOf(curve.end);
    return pref;
}

// The static lookup, used as the reference for the member lookup; note the argument order start,
// end, ctrl1, ctrl2.
double literal(const Curve& curve, double input)
{
    return MPenYGPref::getOutputPressScaleWithInputPressScale(input, curve.start, curve.end, curve.ctrl1, curve.ctrl2);
}

// A straight segment walked at even speed: the control points at its thirds.
Curve straight(QPointF from, QPointF to)
{
    // Control points at the thirds make x and y linear in t, so the point at t lies a fraction t
    // along the segment.
    const QPointF step = (to - from) / 3.0;
    return {from, from + step, from + 2.0 * step, to};
}

// x = t, y = t³: every visited point's x is its parameter.
const Curve cubicRise{{0, 0}, {1.0 / 3, 0}, {2.0 / 3, 0}, {1, 1}};

TEST(MPenYGPrefTest, TheWalkVisitsAThousandParametersFromZeroTo0999)
{
    // Along a straight line the summed distances are the distance to the last visited point.
    const Curve flat = straight({0, 0.5}, {1, 0.5});
    // flat has length 1, but the sum stops at t = 0.999, which gives 0.999.
    EXPECT_NEAR(MPenYGPref::lengthOfBezierPathWithStartPoint(flat.start, flat.end, flat.ctrl1, flat.ctrl2), 0.999,
                1e-9);

    // cubicRise's x equals t, so 0.9985 is first reached at t = 0.999 and the answer is 0.999³.
    EXPECT_NEAR(literal(cubicRise, 0.9985), 0.999 * 0.999 * 0.999, 1e-9) << "t = 0.999 is visited";
    EXPECT_EQ(literal(cubicRise, 0.9995), -1.0) << "B(1) is never visited";
    EXPECT_EQ(literal(cubicRise, 1.0), -1.0);
    // 0.5004 lies between the x of t = 0.500 and the x of t = 0.501; the answer is the later
    // point's y, 0.501³, with no blending.
    EXPECT_NEAR(literal(cubicRise, 0.5004), 0.501 * 0.501 * 0.501, 1e-9) << "no interpolation between points";
}

TEST(MPenYGPrefTest, CurvePoints)
{
    const Curve curve{{0, 0.2}, {0.1, 0.9}, {0.6, 0.3}, {1, 0.8}};
    const auto at = [&](double t) {
        return MPenYGPref::bezierPathPointForParameterWithStartPoint(curve.start, curve.end, curve.ctrl1, curve.ctrl2,
                                                                     t);
    };
    // The end points must come back exactly, without rounding.
    EXPECT_EQ(at(0), curve.start);
    EXPECT_EQ(at(1), curve.end);
    // (1/8)·S + (3/8)·C1 + (3/8)·C2 + (1/8)·E
    EXPECT_DOUBLE_EQ(at(0.5).x(), 0.0 / 8 + 0.3 / 8 + 1.8 / 8 + 1.0 / 8);
    EXPECT_DOUBLE_EQ(at(0.5).y(), 0.2 / 8 + 2.7 / 8 + 0.9 / 8 + 0.8 / 8);
}

TEST(MPenYGPrefTest, ACurveOnTheDiagonalPassesEveryInputThrough)
{
    const Curve diagonal{{0, 0}, {0.25, 0.25}, {0.75, 0.75}, {1, 1}};
    // Inputs outside [0, 1] also pass through, which shows that the diagonal case skips the walk.
    for (const double input : {0.0, 0.37, 1.0, 1.3, -0.2})
        EXPECT_EQ(literal(diagonal, input), input);
    EXPECT_EQ(prefOf(diagonal).getOutputPressScaleWithInputPressScale(1.3), 1.3);
    EXPECT_EQ(MPenYGPref().getOutputPressScaleWithInputPressScale(0.7), 0.7) << "no curve reads as all points at 0";
}

TEST(MPenYGPrefTest, OneControlPointOffTheDiagonalShapesTheWholeCurve)
{
    const Curve soft{{0, 0}, {0.1, 0.5}, {0.75, 0.75}, {1, 1}};
    // At 0.3 the walked curve lies above the diagonal, pulled up by the first control point.
    EXPECT_GT(literal(soft, 0.3), 0.35);
    EXPECT_EQ(literal(soft, 1.3), -1.0) << "no identity shortcut any more";
}

TEST(MPenYGPrefTest, TheFirstPointAnswersAnInputOfZero)
{
    // Input 0 is reached at t = 0, whose y is the start's 0.2.
    EXPECT_EQ(literal({{0, 0.2}, {0.3, 0.4}, {0.6, 0.9}, {1, 1}}, 0.0), 0.2);
}

TEST(MPenYGPrefTest, AnInputBeyondTheEndFindsNoPoint)
{
    // The end's x is 0.8, so no visited x reaches 0.9.
    EXPECT_EQ(literal({{0, 0}, {0.2, 0.6}, {0.5, 0.9}, {0.8, 1}}, 0.9), -1.0);
}

TEST(MPenYGPrefTest, AShortCurveStopsWhereTheStepCountReachesItsLength)
{
    // A segment of length 0.1 along (0.6, 0.8): the visited length is 0.0999, reached by the step count at
    // the 100th point, t = 0.099, whatever the input.
    const Curve shortCurve = straight({0.5, 0.1}, {0.56, 0.18});
    // The length is 0.1, from √(0.06² + 0.08²); summing only to t = 0.999 gives 0.0999.
    EXPECT_NEAR(MPenYGPref::lengthOfBezierPathWithStartPoint(shortCurve.start, shortCurve.end, shortCurve.ctrl1,
                                                             shortCurve.ctrl2),
                0.0999, 1e-9);
    // The y at t = 0.099: 0.1 + 0.099·0.08.
    const double stop = 0.1 + 0.099 * 0.08;
    EXPECT_NEAR(literal(shortCurve, 0.9), stop, 1e-9);
    EXPECT_NEAR(literal(shortCurve, 0.54), stop, 1e-9) << "x reaches 0.54 only at t = 0.667";
    // x = 0.5 + 0.06t reaches 0.5031 at t ≈ 0.0517, so the first visited point is t = 0.052.
    EXPECT_NEAR(literal(shortCurve, 0.5031), 0.1 + 0.052 * 0.08, 1e-9) << "x reaches it at t = 0.052, before the stop";
    EXPECT_NEAR(prefOf(shortCurve).getOutputPressScaleWithInputPressScale(0.9), stop, 1e-9);
}

// Inputs that probe every branch: a grid, the visited points' own x and their neighbours, and values
// no pressure takes.
std::vector<double> inputsFor(const Curve& curve, std::mt19937_64& random)
{
    // 81 grid inputs from −0.2 to 1.4 in steps of 0.02.
    std::vector<double> inputs;
    for (int i = -10; i <= 70; ++i)
        inputs.push_back(i / 50.0);
    // k counts visited points. The kept ones are every 100th, the first four, those from 996 on
    // and about one random other. Their x and the doubles just below and just above it test both
    // sides of each x comparison.
    std::uniform_int_distribution<int> pick(0, 999);
    int k = 0;
    for (double t = 0; t <= 1.0; t += MPenYGPref::kParameterStep, ++k) {
        const int wanted = pick(random);
        if (k % 100 != 0 && k != wanted && k > 3 && k < 996)
            continue;
        const QPointF point =
            MPenYGPref::bezierPathPointForParameterWithStartPoint(curve.start, curve.end, curve.ctrl1, curve.ctrl2, t);
        const double x = point.x();
        inputs.insert(inputs.end(), {x, std::nextafter(x, -INFINITY), std::nextafter(x, INFINITY)});
    }
    std::uniform_real_distribution<double> anywhere(-0.1, 1.2);
    for (int i = 0; i < 60; ++i)
        inputs.push_back(anywhere(random));
    // Signed zero, huge, infinite and NaN inputs.
    inputs.insert(inputs.end(), {-0.0, 1e300, -1e300, INFINITY, -INFINITY, std::nan("")});
    return inputs;
}

TEST(MPenYGPrefTest, ThePrecomputedWalkEqualsTheLiteralWalkBitForBit)
{
    // A fixed seed keeps the curves and inputs the same on every run.
    std::mt19937_64 random(20261214);
    // Hand-picked edge cases: x constant, falling or turning back, a zero-length curve, and NaN or
    // infinite coordinates.
    std::vector<Curve> curves = {
        cubicRise,
        straight({0.5, 0.1}, {0.56, 0.18}),
        straight({0.3, 0.3}, {0.3, 0.9}),                 // x never moves
        {{0, 0}, {1, 0.2}, {0, 0.8}, {1, 1}},             // x goes back and forth
        {{1, 0}, {0.5, 0.5}, {0.2, 0.2}, {0, 1}},         // x falls
        {{0.4, 0.6}, {0.4, 0.6}, {0.4, 0.6}, {0.4, 0.6}}, // one point, length 0
        {{0, 0}, {0.25, 0.25}, {0.75, 0.75}, {1, 1}},     // identity
        {{0, 0}, {0.2, 0.6}, {0.5, 0.9}, {0.8, 1}},
        {{0, std::nan("")}, {0.2, 0.6}, {0.5, 0.9}, {1, 1}}, // length not a number
        {{std::nan(""), 0}, {0.2, 0.6}, {0.5, 0.9}, {1, 1}}, // no x comparable
        {{0, 0}, {INFINITY, 0.6}, {0.5, 0.9}, {1, 1}},
        {{0, 0}, {-INFINITY, 0.6}, {INFINITY, 0.9}, {1, 1}},
    };
    std::uniform_real_distribution<double> coordinate(-0.2, 1.2);
    std::uniform_real_distribution<double> nearby(-0.05, 0.05);
    // Each round adds one curve anywhere and one whose points lie within 0.05 of a centre, short
    // enough to reach the length stop.
    for (int i = 0; i < 60; ++i) {
        curves.push_back({{coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)},
                          {coordinate(random), coordinate(random)}});
        // Short curves, around the length stop.
        const QPointF centre(coordinate(random), coordinate(random));
        curves.push_back({centre, centre + QPointF(nearby(random), nearby(random)),
                          centre + QPointF(nearby(random), nearby(random)),
                          centre + QPointF(nearby(random), nearby(random))});
    }

    int compared = 0;
    for (const Curve& curve : curves) {
        const MPenYGPref pref = prefOf(curve);
        for (const double input : inputsFor(curve, random)) {
            const double expected = literal(curve, input);
            const double fast = pref.getOutputPressScaleWithInputPressScale(input);
            // Comparing bit patterns treats two identical NaNs as equal and tells 0.0 from −0.0,
            // which EXPECT_EQ on doubles cannot do. ASSERT ends the test at the first mismatch.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(expected))
                << "input " << input << " gave " << fast << " instead of " << expected << " on the curve ("
                << curve.start.x() << ", " << curve.start.y() << ") (" << curve.ctrl1.x() << ", " << curve.ctrl1.y()
                << ") (" << curve.ctrl2.x() << ", " << curve.ctrl2.y() << ") (" << curve.end.x() << ", "
                << curve.end.y() << ")";
            ++compared;
        }
    }
    // 132 curves with about 200 inputs each; the bound catches curves or inputs that silently drop
    // out.
    EXPECT_GT(compared, 25000);
}

TEST(MPenYGPrefTest, ThePrecomputedWalkFollowsPointsEditedInPlace)
{
    MPenYGPref pref = prefOf(cubicRise);
    EXPECT_EQ(pref.getOutputPressScaleWithInputPressScale(0.9995), -1.0);

    // The end object's field is changed, not replaced. x becomes t + t³, so 0.9995 is now reached
    // before t = 0.999.
    pref.mBezier->end_point->x_scale = 2.0;
    Curve edited = cubicRise;
    edited.end.setX(2.0);
    EXPECT_EQ(pref.getOutputPressScaleWithInputPressScale(0.9995), literal(edited, 0.9995));
    EXPECT_NE(literal(edited, 0.9995), -1.0);

    // New point objects replace the controls, and all four points now sit on the diagonal.
    pref.mBezier->ctrl_point1 = pointOf({0, 0});
    pref.mBezier->ctrl_point2 = pointOf({2.0, 2.0});
    pref.mBezier->end_point->y_scale = 2.0;
    EXPECT_EQ(pref.getOutputPressScaleWithInputPressScale(0.42), 0.42) << "now on the diagonal";
}

} // namespace
