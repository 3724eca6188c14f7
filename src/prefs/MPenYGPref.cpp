/*
 * Evaluates the pressure curve. B(t) gives a point of the cubic, the length sums straight steps
 * between the visited points, and the literal walk steps t until a point's x reaches the input.
 * The member overload hands the current points to the precomputed walk in m_walk.
 */
#include "prefs/MPenYGPref.h"

#include <cmath>

namespace {

// A missing point reads as (0, 0).
QPointF pointOf(const std::shared_ptr<MPenYGBezierPoint>& point) { return point ? point->aPoint() : QPointF(); }

bool onDiagonal(QPointF point) { return point.x() == point.y(); }

} // namespace

const lv::FieldTable& MPenYGPref::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mBezier", &MPenYGPref::mBezier)
                                            .add("mMode", &MPenYGPref::mMode)
                                            .add("mMouseSpeed", &MPenYGPref::mMouseSpeed)
                                            .add("maxPress", &MPenYGPref::maxPress);
    return table;
}

double MPenYGPref::getOutputPressScaleWithInputPressScale(double input) const
{
    if (!mBezier)
        return m_walk.output(input, QPointF(), QPointF(), QPointF(), QPointF());
    return m_walk.output(input, pointOf(mBezier->start_point), pointOf(mBezier->end_point),
                         pointOf(mBezier->ctrl_point1), pointOf(mBezier->ctrl_point2));
}

double MPenYGPref::getOutputPressScaleWithInputPressScale(double input, QPointF startPoint, QPointF endPoint,
                                                          QPointF ctrlPoint1, QPointF ctrlPoint2)
{
    // Points all at (0, 0), as from a missing curve, are on the diagonal too, so such a curve
    // passes the input through unchanged.
    if (isIdentityCurve(startPoint, endPoint, ctrlPoint1, ctrlPoint2))
        return input;
    // Because steps grows by 0.001 per visited point, a curve of length 0.5 ends the walk at about
    // the 500th point, t near 0.499, whatever that point's x is.
    const double length = lengthOfBezierPathWithStartPoint(startPoint, endPoint, ctrlPoint1, ctrlPoint2);
    double steps = 0;
    // Since t grows by repeated addition of 0.001, rounding decides how many points are visited
    // and whether t reaches exactly 1.0.
    for (double t = 0; t <= 1.0; t += kParameterStep) {
        const QPointF point =
            bezierPathPointForParameterWithStartPoint(startPoint, endPoint, ctrlPoint1, ctrlPoint2, t);
        steps += kParameterStep;
        // Comparing the step count with the length ends the walk of a short curve early.
        if (point.x() >= input || steps >= length)
            return point.y();
    }
    // This is reached only when the input lies beyond the x of every visited point and the length
    // exceeds the step total of the whole walk.
    return kNoPoint;
}

double MPenYGPref::lengthOfBezierPathWithStartPoint(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1,
                                                    QPointF ctrlPoint2)
{
    double length = 0;
    // The first visited point is B(0), which equals startPoint, so the first segment adds nothing.
    QPointF previous = startPoint;
    for (double t = 0; t <= 1.0; t += kParameterStep) {
        const QPointF point =
            bezierPathPointForParameterWithStartPoint(startPoint, endPoint, ctrlPoint1, ctrlPoint2, t);
        length += std::hypot(point.x() - previous.x(), point.y() - previous.y());
        previous = point;
    }
    return length;
}

QPointF MPenYGPref::bezierPathPointForParameterWithStartPoint(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1,
                                                              QPointF ctrlPoint2, double t)
{
    // These Bernstein weights sum to 1; at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double u = 1.0 - t;
    const double startWeight = u * u * u;
    const double ctrl1Weight = 3.0 * u * u * t;
    const double ctrl2Weight = 3.0 * u * t * t;
    const double endWeight = t * t * t;
    return {startWeight * startPoint.x() + ctrl1Weight * ctrlPoint1.x() + ctrl2Weight * ctrlPoint2.x()
                + endWeight * endPoint.x(),
            startWeight * startPoint.y() + ctrl1Weight * ctrlPoint1.y() + ctrl2Weight * ctrlPoint2.y()
                + endWeight * endPoint.y()};
}

bool MPenYGPref::isIdentityCurve(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1, QPointF ctrlPoint2)
{
    return onDiagonal(startPoint) && onDiagonal(endPoint) && onDiagonal(ctrlPoint1) && onDiagonal(ctrlPoint2);
}
