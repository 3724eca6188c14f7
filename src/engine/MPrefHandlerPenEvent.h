#pragma once

#include "device/MHIDTabletDataModel.h"
#include "engine/MEventPenModel.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>

class LVScreenObserver;
class MPrefHandler;

// The pen-sample mapping of one settings document: from raw tablet units to a point in event space
// through the work area and rotation (or a pen display's calibration), pressure through the curve and
// tilt with its sign rule and rotation. Reads the document and the observer's displays; changes neither.
class MPrefHandlerPenEvent {
public:
    MPrefHandlerPenEvent(const MPrefHandler& prefHandler, const LVScreenObserver& screens);

    // The mapped sample; none when the raw point lies outside the tablet-side work area, or when the
    // document's values make the point not finite.
    std::shared_ptr<MEventPenModel> getPenModelByTransformDataModel(const MHIDTabletDataModel& data) const;
    // The same mapping written into a model the caller holds; false, with the model left in no
    // particular state, where the above gives none.
    bool transformDataModel(const MHIDTabletDataModel& data, MEventPenModel& model) const;

    // The tablet-side work area of the current rotation as fractions of the tablet in its own
    // orientation, origin top-left. Empty without a board model.
    QRectF getTabletGZQYRectScale() const;
    // The same in raw tablet units.
    QRectF getTabletGZQYRect() const;
    // The raw point, which lies inside tabletRect, in event space.
    QPointF getAbsolutePointWithTabletPoint(QPointF tabletPoint, const QRectF& tabletRect) const;
    // 0 to 1 through the pressure curve; full pressure when the tablet reports no pressure range or the
    // curve reaches no point.
    double getPressWithDataPress(std::uint16_t dataPress) const;
    // Tilt x and y, each -1 to 1, turned by the rotation.
    QPointF getTiltXYWithDataTiltX(double dataTiltX, double dataTiltY) const;

    // Mouse mode: the start point moved by speed times the pen's way since it came in.
    static QPointF getRelativePointWithCurPoint(QPointF curPoint, QPointF enterPoint, QPointF startPoint,
                                                double mouseSpeed);

private:
    std::int64_t boardDegrees() const;

    const MPrefHandler& m_prefHandler;
    const LVScreenObserver& m_screens;
};
