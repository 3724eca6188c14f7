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

namespace {

bool holds(const QRectF& rect, QPointF point)
{
    return rect.width() > 0 && rect.height() > 0 && rect.x() <= point.x() && point.x() < rect.x() + rect.width()
        && rect.y() <= point.y() && point.y() < rect.y() + rect.height();
}

// A pen in range or leaving presses nothing, whatever the report says.
bool pressesNothing(lv::ReportCode code)
{
    const std::optional<lv::PenPhase> phase = lv::penPhaseOfCode(code);
    return phase == lv::PenPhase::Hovering || phase == lv::PenPhase::Away;
}

double limited(double value, double low, double high) { return std::clamp(value, low, high); }

} // namespace

MPrefHandlerPenEvent::MPrefHandlerPenEvent(const MPrefHandler& prefHandler, const LVScreenObserver& screens)
    : m_prefHandler(prefHandler), m_screens(screens)
{
}

std::int64_t MPrefHandlerPenEvent::boardDegrees() const
{
    return m_prefHandler.tablet_gzqy_pref ? m_prefHandler.tablet_gzqy_pref->mBoardDegrees : 0;
}

std::shared_ptr<MEventPenModel> MPrefHandlerPenEvent::getPenModelByTransformDataModel(
    const MHIDTabletDataModel& data) const
{
    auto model = std::make_shared<MEventPenModel>();
    return transformDataModel(data, *model) ? model : nullptr;
}

bool MPrefHandlerPenEvent::transformDataModel(const MHIDTabletDataModel& data, MEventPenModel& model) const
{
    const QRectF tabletRect = getTabletGZQYRect();
    const QPointF tabletPoint(data.mPoint_x, data.mPoint_y);
    if (!holds(tabletRect, tabletPoint))
        return false;

    model = MEventPenModel();
    model.mType = data.mCode;
    model.mPoint = getAbsolutePointWithTabletPoint(tabletPoint, tabletRect);
    if (!std::isfinite(model.mPoint.x()) || !std::isfinite(model.mPoint.y())) {
        static lv::platform::RateLimitedLog unmappedSamples(lvEngine, "pen samples without a finite point");
        if (unmappedSamples.admit())
            qCWarning(lvEngine) << "work area or displays give no finite point, pen sample dropped";
        return false;
    }
    model.mPress = pressesNothing(data.mCode) ? 0.0 : getPressWithDataPress(data.mPress);
    const auto& info = m_prefHandler.tabletInfo_pref;
    if (info && !info->noSupportTilt) {
        const QPointF tilt = getTiltXYWithDataTiltX(data.mTilt_x, data.mTilt_y);
        model.mTilt_x = tilt.x();
        model.mTilt_y = tilt.y();
    }
    return true;
}

// The stored fractions describe the area as drawn on the rotated tablet picture, origin bottom-left.
// Each rotation reads that drawing back into the tablet's own orientation, so the drawn area and the
// area that drives the pen are the same piece of the tablet wherever it is drawn.
QRectF MPrefHandlerPenEvent::getTabletGZQYRectScale() const
{
    const auto& gzqy = m_prefHandler.tablet_gzqy_pref;
    MTabletGZQYBoardModel board;
    if (!gzqy || !gzqy->readBoardModelWithDegrees(gzqy->mBoardDegrees, board))
        return {};
    const double x = board.offset_x_scale;
    const double w = board.offset_width_scale;
    const double h = board.offset_height_scale;
    const double top = limited(1.0 - h - board.offset_y_scale, 0.0, 1.0);
    switch (gzqy->mBoardDegrees) {
    case 90:
        return {top, 1.0 - x - w, h, w};
    case 180:
        return {1.0 - x - w, 1.0 - top - h, w, h};
    case 270:
        return {1.0 - top - h, x, h, w};
    default:
        return {x, top, w, h};
    }
}

QRectF MPrefHandlerPenEvent::getTabletGZQYRect() const
{
    const QRectF scale = getTabletGZQYRectScale();
    const auto& info = m_prefHandler.tabletInfo_pref;
    const double maxWidth = info ? info->maxWidth : 0.0;
    const double maxHeight = info ? info->maxHeight : 0.0;
    return {scale.x() * maxWidth, scale.y() * maxHeight, scale.width() * maxWidth, scale.height() * maxHeight};
}

QPointF MPrefHandlerPenEvent::getAbsolutePointWithTabletPoint(QPointF tabletPoint, const QRectF& tabletRect) const
{
    const auto& main = m_screens.mainScreen();
    const double mainHeight = main ? main->oriFrame.height() : 0.0;
    const auto& gzqy = m_prefHandler.tablet_gzqy_pref;
    if (!gzqy)
        return {};

    const MTabletGZQYPref::ScreenTarget target = gzqy->getScreenTarget(m_screens);
    const auto& screenArea = target.area;
    QPointF origin;
    QSizeF size;
    if (target.screenType == MTabletGZQYPref::kScreenTypeAll) {
        if (const auto& frame = m_screens.mScreenFrame()) {
            origin = frame->oriTotalFrame.topLeft();
            size = frame->transTotalFrame.size();
        }
    } else if (target.screenType == MTabletGZQYPref::kScreenTypeSingle) {
        const LVScreen& screen = *target.display;
        origin = screen.oriFrame.topLeft();
        size = screen.transFrame.size();
        const auto calibration = m_prefHandler.screenName && screen.mName == *m_prefHandler.screenName
                                   ? m_prefHandler.getCalibrationTransform()
                                   : std::nullopt;
        if (calibration) {
            const QPointF mapped = calibration->map(tabletPoint);
            return {mapped.x() + origin.x(), mainHeight - (mapped.y() + origin.y())};
        }
    }

    const double u = (tabletPoint.x() - tabletRect.x()) / tabletRect.width();
    const double v = (tabletPoint.y() - tabletRect.y()) / tabletRect.height();
    QPointF turned;
    switch (gzqy->mBoardDegrees) {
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

    const double xf = screenArea ? screenArea->offset_x_scale : 0.0;
    const double yf = screenArea ? screenArea->offset_y_scale : 0.0;
    const double areaWidth = (screenArea ? screenArea->offset_width_scale : 0.0) * size.width();
    const double areaHeight = (screenArea ? screenArea->offset_height_scale : 0.0) * size.height();
    return {origin.x() + xf * size.width() + areaWidth * turned.x(),
            mainHeight - (origin.y() + yf * size.height() + areaHeight) + areaHeight * turned.y()};
}

double MPrefHandlerPenEvent::getPressWithDataPress(std::uint16_t dataPress) const
{
    const auto& info = m_prefHandler.tabletInfo_pref;
    if (!info || !(info->maxPress > 0) || !std::isfinite(info->maxPress))
        return 1.0;
    const double input = dataPress / info->maxPress;
    if (!m_prefHandler.pen_yg_pref)
        return limited(input, 0.0, 1.0);
    const double output = m_prefHandler.pen_yg_pref->getOutputPressScaleWithInputPressScale(input);
    if (output == MPenYGPref::kNoPoint || !std::isfinite(output))
        return 1.0;
    return limited(output, 0.0, 1.0);
}

QPointF MPrefHandlerPenEvent::getTiltXYWithDataTiltX(double dataTiltX, double dataTiltY) const
{
    const auto& info = m_prefHandler.tabletInfo_pref;
    const double maxTiltX = info ? info->maxTiltX : 0;
    const double maxTiltY = info ? info->maxTiltY : 0;
    const double rawX = dataTiltX > maxTiltX ? dataTiltX - 256 : dataTiltX;
    const double rawY = dataTiltY > maxTiltY ? dataTiltY - 256 : dataTiltY;
    const double tx = limited(rawX / 90.0, -1.0, 1.0);
    const double ty = limited(rawY / -90.0, -1.0, 1.0);
    switch (boardDegrees()) {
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

QPointF MPrefHandlerPenEvent::getRelativePointWithCurPoint(QPointF curPoint, QPointF enterPoint, QPointF startPoint,
                                                           double mouseSpeed)
{
    return startPoint + mouseSpeed * (curPoint - enterPoint);
}
