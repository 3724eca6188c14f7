#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPenYGBezier.h"
#include "prefs/PressureCurveWalk.h"

#include <QPointF>

#include <cstdint>
#include <memory>

// Pressure: the curve, and whether the pen maps absolutely or moves the pointer like a mouse.
class MPenYGPref : public lv::Mapped<MPenYGPref> {
public:
    static constexpr std::int64_t kModePen = 0;
    static constexpr std::int64_t kModeMouse = 1;
    // The walk visits t = 0, 0.001, ... while t <= 1.0, by repeated addition.
    static constexpr double kParameterStep = 0.001;
    // What the walk gives when no visited point qualifies; the engine reads it as full pressure.
    static constexpr double kNoPoint = -1.0;
    // The mouse speeds the pressure page's slider offers, in its steps of a tenth; a stored speed outside
    // them is damage.
    static constexpr int kMouseSpeedSteps = 10;
    static constexpr int kMinMouseSpeedStep = 1;
    static constexpr int kMaxMouseSpeedStep = 50;
    static constexpr double kMinMouseSpeed = double(kMinMouseSpeedStep) / kMouseSpeedSteps;
    static constexpr double kMaxMouseSpeed = double(kMaxMouseSpeedStep) / kMouseSpeedSteps;

    static const lv::FieldTable& fields();

    std::shared_ptr<MPenYGBezier> mBezier;
    std::int64_t mMode = kModePen;
    // Factor on pen movement in mouse mode.
    double mMouseSpeed = 0;
    // Carried in the file, not read.
    double maxPress = 0;

    // The output fraction for an input fraction through mBezier; a missing curve or point reads as
    // (0, 0). Answered from a walk precomputed for the current points, rebuilt when one of them changes,
    // with results equal to the literal walk below. Main thread.
    double getOutputPressScaleWithInputPressScale(double input) const;

    // The literal walk: the y of the first visited point whose x reaches the input, or of the point where
    // the step count reaches the curve's length; kNoPoint when neither happens.
    static double getOutputPressScaleWithInputPressScale(double input, QPointF startPoint, QPointF endPoint,
                                                         QPointF ctrlPoint1, QPointF ctrlPoint2);
    // The summed straight distances between the visited points, from the start point on.
    static double lengthOfBezierPathWithStartPoint(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1,
                                                   QPointF ctrlPoint2);
    // B(t) of the cubic curve.
    static QPointF bezierPathPointForParameterWithStartPoint(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1,
                                                             QPointF ctrlPoint2, double t);
    // All four points have x equal to y, compared exactly: the curve passes pressure through unchanged.
    static bool isIdentityCurve(QPointF startPoint, QPointF endPoint, QPointF ctrlPoint1, QPointF ctrlPoint2);

private:
    mutable lv::PressureCurveWalk m_walk;
};
