/*
 * Places the five crosshairs in the window's y-up coordinates, maps each pen report from raw
 * tablet units into the y-down window space to test it against the current crosshair, and records
 * one raw point and one crosshair centre per position for the fit. takeSample advances m_curIndex
 * only on a hit, so both arrays fill in position order.
 */
#include "pages/calibration/CalibrationSession.h"

#include "prefs/CalibrationTools.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr int kSampleLength = 6;
constexpr std::uint8_t kTipDown = 0x01;

std::uint16_t littleEndian16(const QByteArray& bytes, int at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | (std::uint8_t(bytes[at + 1]) << 8));
}

} // namespace

CalibrationSession::CalibrationSession(QSizeF window, QSizeF tablet) : m_window(window), m_tablet(tablet) {}

QRectF CalibrationSession::crosshairFrame(int index) const
{
    const double w = m_window.width();
    const double h = m_window.height();
    // Distance from a window edge to the far side of a crosshair near that edge: 75 + 150 = 225,
    // so in an 800-high window case 0 sits at y 575, its top 75 below the top edge.
    const double far = kCrosshairInset + kCrosshairSize;
    switch (index) {
    case 0:
        return {kCrosshairInset, h - far, kCrosshairSize, kCrosshairSize};
    case 1:
        return {w - far, h - far, kCrosshairSize, kCrosshairSize};
    case 2:
        return {w - far, kCrosshairInset, kCrosshairSize, kCrosshairSize};
    case 3:
        return {kCrosshairInset, kCrosshairInset, kCrosshairSize, kCrosshairSize};
    default:
        return {(w - kCrosshairSize) / 2, (h - kCrosshairSize) / 2, kCrosshairSize, kCrosshairSize};
    }
}

QRectF CalibrationSession::crosshairFrameFromTop(int index) const
{
    const QRectF frame = crosshairFrame(index);
    // Mirrors y: that top-left frame at y 575 becomes 800 - 575 - 150 = 75 from the top.
    return {frame.x(), m_window.height() - frame.y() - frame.height(), frame.width(), frame.height()};
}

std::optional<QPointF> CalibrationSession::windowPointFromTop(QPointF raw) const
{
    if (!(m_tablet.width() > 0) || !(m_tablet.height() > 0))
        return std::nullopt;
    // The fractions go through single precision, as the window's sample test has always read them.
    const auto fx = float(raw.x() / m_tablet.width());
    const auto fy = float(raw.y() / m_tablet.height());
    // Example: raw x 8000 on a 16000-wide tablet gives 0.5, which in a 1920-wide window lands on
    // 960.
    return QPointF(std::trunc(m_window.width() * fx), std::trunc(m_window.height() * fy));
}

bool CalibrationSession::takeSample(const QByteArray& report)
{
    // Six bytes are needed because x and y take bytes 2 to 5.
    if (isDone() || report.size() < kSampleLength || !(std::uint8_t(report[1]) & kTipDown))
        return false;
    const QPointF raw(littleEndian16(report, 2), littleEndian16(report, 4));
    const std::optional<QPointF> point = windowPointFromTop(raw);
    if (!point)
        return false;
    const QRectF target = crosshairFrameFromTop(m_curIndex);
    // Minimum edges inclusive, maximum edges exclusive.
    if (point->x() < target.left() || point->x() >= target.right() || point->y() < target.top()
        || point->y() >= target.bottom())
        return false;
    // The stored target is the centre in y-up window coordinates, so the fit maps raw tablet units
    // to those, not to the flipped frame used for the hit test.
    m_screensPoints[std::size_t(m_curIndex)] = crosshairFrame(m_curIndex).center();
    m_sourcePoints[std::size_t(m_curIndex)] = raw;
    ++m_curIndex;
    return true;
}

lv::Result<lv::AffineTransform> CalibrationSession::fit() const
{
    // All five pairs are passed whatever m_curIndex is, so unfilled slots hold default points.
    return CalibrationTools::calculateAffineTransformFrom(m_sourcePoints, m_screensPoints, kPositions);
}
