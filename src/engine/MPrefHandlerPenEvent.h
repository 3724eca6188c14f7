#pragma once

#include "device/MHIDTabletDataModel.h"
#include "engine/MEventPenModel.h"
#include "prefs/AffineTransform.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class LVScreenObserver;
class MPenYGPref;
class MPrefHandler;

// The pen-sample mapping of one settings document: from raw tablet units to a point in event space
// through the work area and rotation (or a pen display's calibration), pressure through the curve and
// tilt with its sign rule and rotation. Everything that does not depend on the sample (the work area
// of the rotation, the screen target, the calibration, the ranges) is read from the document and the
// observer's displays when the mapping is made, so a sample costs arithmetic only; a mapping made
// before the document or the displays changed maps as they were (the input engine makes a new one
// then). Changes neither.
class MPrefHandlerPenEvent {
public:
    MPrefHandlerPenEvent(const MPrefHandler& prefHandler, const LVScreenObserver& screens);

    // The mapped sample; none when the raw point lies outside the tablet-side work area, or when the
    // document's values make the point not finite.
    std::shared_ptr<MEventPenModel> getPenModelByTransformDataModel(const MHIDTabletSample& data) const;
    // The same mapping written into a model the caller holds; false, with the model left in no
    // particular state, where the above gives none.
    bool transformDataModel(const MHIDTabletSample& data, MEventPenModel& model) const;

    // The tablet-side work area of the current rotation as fractions of the tablet in its own
    // orientation, origin top-left. Empty without a board model.
    QRectF getTabletGZQYRectScale() const { return m_tabletRectScale; }
    // The same in raw tablet units.
    QRectF getTabletGZQYRect() const { return m_tabletRect; }
    // The raw point, which lies inside tabletRect, in event space.
    QPointF getAbsolutePointWithTabletPoint(QPointF tabletPoint, const QRectF& tabletRect) const;
    // 0 to 1 through the pressure curve; full pressure when the tablet reports no pressure range or the
    // curve reaches no point. Each level is worked out through the curve once and then looked up.
    double getPressWithDataPress(std::uint16_t dataPress) const;
    // Tilt x and y, each -1 to 1, turned by the rotation.
    QPointF getTiltXYWithDataTiltX(double dataTiltX, double dataTiltY) const;

    // Mouse mode: the start point moved by speed times the pen's way since it came in.
    static QPointF getRelativePointWithCurPoint(QPointF curPoint, QPointF enterPoint, QPointF startPoint,
                                                double mouseSpeed);

private:
    // Where a point of the work area goes: nowhere (no work area in the document), through the pen
    // display's calibration, or onto the screen-side area.
    enum class Target { None, Calibration, ScreenArea };

    void setUpTabletArea(const MPrefHandler& prefHandler);
    void setUpTarget(const MPrefHandler& prefHandler, const LVScreenObserver& screens);
    double pressThroughCurve(std::uint16_t dataPress) const;
    // What the public members answer, written out where every sample is mapped.
    QPointF mapPoint(QPointF tabletPoint, const QRectF& tabletRect) const;
    double pressOfLevel(std::uint16_t dataPress) const;
    QPointF tiltOf(double dataTiltX, double dataTiltY) const;

    std::int64_t m_degrees = 0;
    QRectF m_tabletRectScale;
    QRectF m_tabletRect;

    Target m_target = Target::None;
    double m_mainHeight = 0;
    // Target::Calibration: the transform and the display's corner in screen space.
    lv::AffineTransform m_calibration;
    QPointF m_calibrationOrigin;
    // Target::ScreenArea: x = m_baseX + m_areaWidth * u', y = m_baseY + m_areaHeight * v', (u', v') the
    // point's place in the work area turned by the rotation.
    double m_baseX = 0;
    double m_baseY = 0;
    double m_areaWidth = 0;
    double m_areaHeight = 0;

    bool m_tiltSupported = false;
    double m_maxTiltX = 0;
    double m_maxTiltY = 0;

    double m_maxPress = 0;
    std::shared_ptr<const MPenYGPref> m_curve;
    // The pressure of each raw level up to the range, NaN until first asked for.
    mutable std::vector<double> m_pressByLevel;
};
