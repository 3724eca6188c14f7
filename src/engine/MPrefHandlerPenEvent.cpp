/*
 * Turns raw tablet samples into event-space pen models. The constructor does the
 * sample-independent work once: setUpTabletArea turns the stored work-area fractions into a
 * raw-unit rectangle for the board's rotation, setUpTarget chooses between the calibration route
 * and the screen-area route and fixes their constants, and the tilt and pressure ranges are
 * copied. Per sample, transformDataModel drops points outside that rectangle, then maps the point
 * through mapPoint, pressure through pressOfLevel and its lazily filled table, and tilt through
 * tiltOf; mapPoint and tiltOf read the same rotation.
 */
#include "engine/MPrefHandlerPenEvent.h"

#include "common/core/LVScreen.h"
#include "common/core/LVScreenFrame.h"
#include "common/core/LVScreenObserver.h"
#include "engine/EngineLog.h"
#include "engine/PenPhase.h"
#include "platform/RateLimitedLog.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MTabletGZQYBoardModel.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Raw pressure is 16 bits wide: no tablet has more levels than that.
constexpr double kHighestPressureLevel = 65535;

// Half-open on the right and bottom edges; a rectangle of zero or negative size holds no point at
// all.
bool holds(const QRectF& rect, QPointF point)
{
    return rect.width() > 0 && rect.height() > 0 && rect.x() <= point.x() && point.x() < rect.x() + rect.width()
        && rect.y() <= point.y() && point.y() < rect.y() + rect.height();
}

// A pen in range or leaving presses nothing, whatever the report says.
bool pressesNothing(lv::ReportCode code)
{
    const std::optional<lv::PenPhase> phase = lv::penPhaseOfCode(code);
    // A key report code has no phase, compares unequal to both, and so goes on to the pressure
    // curve.
    return phase == lv::PenPhase::Hovering || phase == lv::PenPhase::Away;
}

double limited(double value, double low, double high) { return std::clamp(value, low, high); }

} // namespace

MPrefHandlerPenEvent::MPrefHandlerPenEvent(const MPrefHandler& prefHandler, const LVScreenObserver& screens)
{
    // The tablet area sets m_degrees, which mapPoint and tiltOf read later. Without tablet info
    // tilt stays off, and the zero pressure range makes every touch full pressure.
    setUpTabletArea(prefHandler);
    setUpTarget(prefHandler, screens);
    const auto& info = prefHandler.tabletInfo_pref;
    m_tiltSupported = info && !info->noSupportTilt;
    m_maxTiltX = info ? info->maxTiltX : 0;
    m_maxTiltY = info ? info->maxTiltY : 0;
    m_maxPress = info ? info->maxPress : 0.0;
    m_curve = prefHandler.pen_yg_pref;
}

// The stored fractions describe the area as drawn on the rotated tablet picture, origin bottom-left.
// Each rotation reads that drawing back into the tablet's own orientation, so the drawn area and the
// area that drives the pen are the same piece of the tablet wherever it is drawn.
void MPrefHandlerPenEvent::setUpTabletArea(const MPrefHandler& prefHandler)
{
    const auto& gzqy = prefHandler.tablet_gzqy_pref;
    m_degrees = gzqy ? gzqy->mBoardDegrees : 0;
    MTabletGZQYBoardModel board;
    if (gzqy && gzqy->readBoardModelWithDegrees(gzqy->mBoardDegrees, board)) {
        const double x = board.offset_x_scale;
        const double w = board.offset_width_scale;
        const double h = board.offset_height_scale;
        // The stored y counts from the bottom; this turns it into a top edge. With x 0.1, y 0.2, w
        // 0.5, h 0.3, top is 1 - 0.3 - 0.2 = 0.5, and at 0 degrees the area is {0.1, 0.5, 0.5,
        // 0.3}.
        const double top = limited(1.0 - h - board.offset_y_scale, 0.0, 1.0);
        switch (gzqy->mBoardDegrees) {
        case 90:
            // Quarter turns swap width and height: the same drawing at 90 degrees gives {0.5, 1 -
            // 0.1 - 0.5 = 0.4, 0.3, 0.5}.
            m_tabletRectScale = {top, 1.0 - x - w, h, w};
            break;
        case 180:
            m_tabletRectScale = {1.0 - x - w, 1.0 - top - h, w, h};
            break;
        case 270:
            m_tabletRectScale = {1.0 - top - h, x, h, w};
            break;
        default:
            m_tabletRectScale = {x, top, w, h};
            break;
        }
    }
    // Without a preference or a readable board model the scale stays an empty rectangle, so
    // m_tabletRect is empty and holds rejects every sample.
    const auto& info = prefHandler.tabletInfo_pref;
    const double maxWidth = info ? info->maxWidth : 0.0;
    const double maxHeight = info ? info->maxHeight : 0.0;
    const QRectF& scale = m_tabletRectScale;
    m_tabletRect = {scale.x() * maxWidth, scale.y() * maxHeight, scale.width() * maxWidth, scale.height() * maxHeight};
}

void MPrefHandlerPenEvent::setUpTarget(const MPrefHandler& prefHandler, const LVScreenObserver& screens)
{
    const auto& main = screens.mainScreen();
    // Event space runs y down from the top of the main display, screen space runs y up, so this
    // height flips between them.
    m_mainHeight = main ? main->oriFrame.height() : 0.0;
    const auto& gzqy = prefHandler.tablet_gzqy_pref;
    if (!gzqy)
        return;

    const MTabletGZQYPref::ScreenTarget target = gzqy->getScreenTarget(screens);
    // A pen display's calibration holds wherever the work area covers that display alone: chosen on its own, or as
    // all screens when it is the only display.
    if (target.display && prefHandler.screenName && target.display->mName == *prefHandler.screenName) {
        if (const std::optional<lv::AffineTransform> calibration = prefHandler.getCalibrationTransform()) {
            m_target = Target::Calibration;
            m_calibration = *calibration;
            // The calibration yields display-local coordinates; this corner moves them into screen
            // space.
            m_calibrationOrigin = target.display->oriFrame.topLeft();
            return;
        }
    }

    const auto& screenArea = target.area;
    const QSizeF size = target.size(screens);
    QPointF origin;
    // All screens count from the top-left of their total frame, a single screen from its own
    // frame; any other type counts from the origin.
    if (target.screenType == MTabletGZQYPref::kScreenTypeAll) {
        if (const auto& frame = screens.mScreenFrame())
            origin = frame->oriTotalFrame.topLeft();
    } else if (target.screenType == MTabletGZQYPref::kScreenTypeSingle) {
        origin = target.display->oriFrame.topLeft();
    }

    const double xf = screenArea ? screenArea->offset_x_scale : 0.0;
    const double yf = screenArea ? screenArea->offset_y_scale : 0.0;
    m_areaWidth = (screenArea ? screenArea->offset_width_scale : 0.0) * size.width();
    m_areaHeight = (screenArea ? screenArea->offset_height_scale : 0.0) * size.height();
    m_baseX = origin.x() + xf * size.width();
    // m_baseY is the event-space y of the area's top edge. With main height 1000, origin y 0, yf
    // 0.1, size height 1000 and area height 500, the area spans screen y 100 to 600, so m_baseY =
    // 1000 - 600 = 400 and the area covers event y 400 to 900.
    m_baseY = m_mainHeight - (origin.y() + yf * size.height() + m_areaHeight);
    m_target = Target::ScreenArea;
}

inline QPointF MPrefHandlerPenEvent::mapPoint(QPointF tabletPoint, const QRectF& tabletRect) const
{
    switch (m_target) {
    case Target::None:
        return {};
    case Target::Calibration: {
        // The calibration takes the raw point directly; the tablet rectangle plays no part on this
        // route.
        const QPointF mapped = m_calibration.map(tabletPoint);
        return {mapped.x() + m_calibrationOrigin.x(), m_mainHeight - (mapped.y() + m_calibrationOrigin.y())};
    }
    case Target::ScreenArea:
        break;
    }

    // u and v are the point's place in the work area, 0 to 1; a degenerate rectangle gives
    // non-finite values, which transformDataModel catches.
    const double u = (tabletPoint.x() - tabletRect.x()) / tabletRect.width();
    const double v = (tabletPoint.y() - tabletRect.y()) / tabletRect.height();
    QPointF turned;
    // At 90 degrees u 0.25, v 0 turns into (1, 0.25). A rotation other than the four quarter turns
    // leaves (0, 0), putting every point at the area's base corner.
    switch (m_degrees) {
    case 0:
        turned = {u, v};
        break;
    case 90:
        turned = {1.0 - v, u};
        break;
    case 180:
        turned = {1.0 - u, 1.0 - v};
        break;
    case 270:
        turned = {v, 1.0 - u};
        break;
    default:
        break;
    }
    return {m_baseX + m_areaWidth * turned.x(), m_baseY + m_areaHeight * turned.y()};
}

inline double MPrefHandlerPenEvent::pressOfLevel(std::uint16_t dataPress) const
{
    // Written as a negated comparison so a NaN range also gives full pressure.
    if (!(m_maxPress > 0) || !std::isfinite(m_maxPress))
        return 1.0;
    if (m_pressByLevel.empty())
        m_pressByLevel.assign(std::size_t(std::min(m_maxPress, kHighestPressureLevel)) + 1,
                              std::numeric_limits<double>::quiet_NaN());
    if (dataPress >= m_pressByLevel.size())
        return pressThroughCurve(dataPress);
    // The pressure is never NaN: an output of the curve that is not finite reads as full pressure.
    double& known = m_pressByLevel[dataPress];
    if (std::isnan(known))
        known = pressThroughCurve(dataPress);
    return known;
}

double MPrefHandlerPenEvent::pressThroughCurve(std::uint16_t dataPress) const
{
    // The level as a fraction of the range: level 1024 with a range of 2048 gives 0.5.
    const double input = dataPress / m_maxPress;
    if (!m_curve)
        return limited(input, 0.0, 1.0);
    const double output = m_curve->getOutputPressScaleWithInputPressScale(input);
    if (output == MPenYGPref::kNoPoint || !std::isfinite(output))
        return 1.0;
    return limited(output, 0.0, 1.0);
}

inline QPointF MPrefHandlerPenEvent::tiltOf(double dataTiltX, double dataTiltY) const
{
    // A value above the range is read as a negative byte: with a range of 60, a raw 250 becomes
    // -6, and -6 / 90 gives about -0.067.
    const double rawX = dataTiltX > m_maxTiltX ? dataTiltX - 256 : dataTiltX;
    const double rawY = dataTiltY > m_maxTiltY ? dataTiltY - 256 : dataTiltY;
    const double tx = limited(rawX / 90.0, -1.0, 1.0);
    // Dividing by -90 flips the y sign.
    const double ty = limited(rawY / -90.0, -1.0, 1.0);
    switch (m_degrees) {
    case 0:
        return {tx, ty};
    case 90:
        return {ty, -tx};
    case 180:
        return {-tx, -ty};
    case 270:
        return {-ty, tx};
    default:
        return {};
    }
}

std::shared_ptr<MEventPenModel> MPrefHandlerPenEvent::getPenModelByTransformDataModel(
    const MHIDTabletSample& data) const
{
    auto model = std::make_shared<MEventPenModel>();
    return transformDataModel(data, *model) ? model : nullptr;
}

bool MPrefHandlerPenEvent::transformDataModel(const MHIDTabletSample& data, MEventPenModel& model) const
{
    const QPointF tabletPoint(data.mPoint_x, data.mPoint_y);
    // The check comes before the model is reset, so a sample outside the area leaves the caller's
    // model untouched.
    if (!holds(m_tabletRect, tabletPoint))
        return false;

    model = MEventPenModel();
    model.mType = data.mCode;
    model.mPoint = mapPoint(tabletPoint, m_tabletRect);
    if (!std::isfinite(model.mPoint.x()) || !std::isfinite(model.mPoint.y())) {
        // One log shared by every mapping, rate-limited so a bad document cannot flood it on each
        // report.
        static lv::platform::RateLimitedLog unmappedSamples(lvEngine, "pen samples without a finite point");
        if (unmappedSamples.admit())
            qCWarning(lvEngine) << "work area or displays give no finite point, pen sample dropped";
        return false;
    }
    // Tilt stays 0 when unsupported, because the model was reset above.
    model.mPress = pressesNothing(data.mCode) ? 0.0 : pressOfLevel(data.mPress);
    if (m_tiltSupported) {
        const QPointF tilt = tiltOf(data.mTilt_x, data.mTilt_y);
        model.mTilt_x = tilt.x();
        model.mTilt_y = tilt.y();
    }
    return true;
}

QPointF MPrefHandlerPenEvent::getAbsolutePointWithTabletPoint(QPointF tabletPoint, const QRectF& tabletRect) const
{
    return mapPoint(tabletPoint, tabletRect);
}

double MPrefHandlerPenEvent::getPressWithDataPress(std::uint16_t dataPress) const { return pressOfLevel(dataPress); }

QPointF MPrefHandlerPenEvent::getTiltXYWithDataTiltX(double dataTiltX, double dataTiltY) const
{
    return tiltOf(dataTiltX, dataTiltY);
}

QPointF MPrefHandlerPenEvent::getRelativePointWithCurPoint(QPointF curPoint, QPointF enterPoint, QPointF startPoint,
                                                           double mouseSpeed)
{
    // Start (100, 100), entry (10, 10), current (20, 15) and speed 2 give (100 + 2 * 10, 100 + 2 *
    // 5) = (120, 110).
    return startPoint + mouseSpeed * (curPoint - enterPoint);
}
