/*
 * Answers pressure-curve lookups from a table built by one walk of the curve. The first call, or
 * any call whose four points differ in any bit from the last ones, rebuilds the table; later calls
 * binary-search it. An identity curve skips the table and returns the input unchanged.
 */
#include "prefs/PressureCurveWalk.h"

#include "prefs/MPenYGPref.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace lv {

double PressureCurveWalk::output(double input, QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1,
                                 QPointF ctrlPoint2)
{
    const Key key = keyOf(startPoint, endPoint, ctrlPoint1, ctrlPoint2);
    // The key compares bit patterns, so 0 against -0, or two NaNs with different bits, also
    // rebuild.
    if (!m_built || key != m_key) {
        rebuild(startPoint, endPoint, ctrlPoint1, ctrlPoint2);
        m_key = key;
        m_built = true;
    }
    if (m_identity)
        return input;
    const std::size_t reached = firstReaching(input);
    if (reached < m_y.size())
        return m_y[reached];
    // No visited point reached the input. A walk cut short by the length answers with its last y;
    // one that ran to t = 1 answers kNoPoint.
    return m_stopsAtLength ? m_y.back() : MPenYGPref::kNoPoint;
}

PressureCurveWalk::Key PressureCurveWalk::keyOf(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1,
                                                QPointF ctrlPoint2)
{
    return {std::bit_cast<std::uint64_t>(startPoint.x()), std::bit_cast<std::uint64_t>(startPoint.y()),
            std::bit_cast<std::uint64_t>(endPoint.x()),   std::bit_cast<std::uint64_t>(endPoint.y()),
            std::bit_cast<std::uint64_t>(ctrlPoint1.x()), std::bit_cast<std::uint64_t>(ctrlPoint1.y()),
            std::bit_cast<std::uint64_t>(ctrlPoint2.x()), std::bit_cast<std::uint64_t>(ctrlPoint2.y())};
}

void PressureCurveWalk::rebuild(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1, QPointF ctrlPoint2)
{
    m_reachedX.clear();
    m_y.clear();
    m_stopsAtLength = false;
    m_identity = MPenYGPref::isIdentityCurve(startPoint, endPoint, ctrlPoint1, ctrlPoint2);
    if (m_identity)
        return;

    // The same loops, in the same order of operations, as the literal walk: that is what keeps every
    // result equal to its result.
    const double length = MPenYGPref::lengthOfBezierPathWithStartPoint(startPoint, endPoint, ctrlPoint1, ctrlPoint2);
    // Starting at -infinity keeps the running maximum below every number until the first non-NaN
    // x.
    double reachedX = -std::numeric_limits<double>::infinity();
    double steps = 0;
    std::size_t firstComparable = 0;
    bool comparableSeen = false;
    // The parameter is summed step by step in floating point, as in the literal walk, so both
    // visit the same points.
    for (double t = 0; t <= 1.0; t += MPenYGPref::kParameterStep) {
        const QPointF point =
            MPenYGPref::bezierPathPointForParameterWithStartPoint(startPoint, endPoint, ctrlPoint1, ctrlPoint2, t);
        steps += MPenYGPref::kParameterStep;
        // NaN x values leave the maximum untouched, which keeps m_reachedX non-decreasing, as
        // lower_bound needs.
        if (!std::isnan(point.x())) {
            reachedX = std::max(reachedX, point.x());
            if (!comparableSeen)
                firstComparable = m_y.size();
            comparableSeen = true;
        }
        m_reachedX.push_back(reachedX);
        m_y.push_back(point.y());
        // The point where the step count reaches the length is stored before the loop stops.
        if (steps >= length) {
            m_stopsAtLength = true;
            break;
        }
    }
    // With no comparable x at all, an input of -infinity finds no point.
    m_firstComparable = comparableSeen ? firstComparable : m_y.size();
}

std::size_t PressureCurveWalk::firstReaching(double input) const
{
    // NaN compares false with every x, so no point reaches it.
    if (std::isnan(input))
        return m_y.size();
    // Every comparable x reaches -infinity, the table's -infinity before the first one does not.
    if (input == -std::numeric_limits<double>::infinity())
        return m_firstComparable;
    // This gives the first index whose running maximum is at least the input. For example, with
    // maxima {-inf, 0.1, 0.3, 0.3}, an input of 0.2 gives index 2.
    return std::size_t(std::lower_bound(m_reachedX.begin(), m_reachedX.end(), input) - m_reachedX.begin());
}

} // namespace lv
