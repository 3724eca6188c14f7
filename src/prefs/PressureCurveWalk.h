#pragma once

#include <QPointF>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lv {

// The pressure curve's walk done once per curve instead of once per pen sample: the visited points,
// the running maximum of their x and the point where the step count reaches the curve's length are
// kept, and an input is answered by a binary search. Gives what the literal walk gives, bit for bit.
class PressureCurveWalk {
public:
    // Rebuilds the table first when the points differ from the last ones in any bit.
    double output(double input, QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1, QPointF ctrlPoint2);

private:
    using Key = std::array<std::uint64_t, 8>;

    static Key keyOf(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1, QPointF ctrlPoint2);
    void rebuild(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1, QPointF ctrlPoint2);
    // The index of the first visited point whose x reaches the input; the table's size when none does.
    std::size_t firstReaching(double input) const;

    bool m_built = false;
    Key m_key{};
    bool m_identity = false;
    // Per visited point, up to the one where the length stops the walk: the largest x so far (NaN
    // skipped, -infinity before the first number), and the point's y.
    std::vector<double> m_reachedX;
    std::vector<double> m_y;
    // The first visited point with a comparable x, which an input of -infinity stops at.
    std::size_t m_firstComparable = 0;
    // The last entry is where the step count reached the length.
    bool m_stopsAtLength = false;
};

} // namespace lv
