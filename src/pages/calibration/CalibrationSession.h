#pragma once

#include "common/core/Result.h"
#include "prefs/AffineTransform.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

// One calibration of a pen display: a crosshair at five places of the calibration window in turn, the first
// pen sample with the tip down inside each, and the least-squares fit from the tablet's raw units to the
// window's points. Geometry is in the window's content coordinates: origin at its bottom-left corner, y up.
class CalibrationSession {
public:
    static constexpr int kPositions = 5;
    static constexpr double kCrosshairSize = 150;
    // The crosshair's outer edges lie this far inside the window's edges.
    static constexpr double kCrosshairInset = 75;

    // The window's size and the tablet's raw size (maxWidth, maxHeight of its settings).
    CalibrationSession(QSizeF window, QSizeF tablet);

    // The crosshair at position 0 (top-left), 1 (top-right), 2 (bottom-right), 3 (bottom-left) or 4 (centre).
    QRectF crosshairFrame(int index) const;
    // The crosshair's frame turned to the tablet's origin: top-left, y down.
    QRectF crosshairFrameFromTop(int index) const;

    int curIndex() const { return m_curIndex; }
    // Back to the first crosshair; the samples taken are forgotten.
    void restart() { m_curIndex = 0; }
    bool isDone() const { return m_curIndex >= kPositions; }

    // Where a raw tablet point lands in the window, origin top-left, y down, truncated to whole points as the
    // test against the crosshair reads it. None when the tablet has no size.
    std::optional<QPointF> windowPointFromTop(QPointF raw) const;
    // Takes a USB pen report (report id in byte 0, the code in byte 1 with bit 0 for the tip down, x and y as
    // little-endian 16-bit numbers in bytes 2 to 5) for the current crosshair. True when it was taken and the
    // crosshair moved on; a report too short, with the tip up, outside the crosshair or after the fifth
    // sample is left.
    bool takeSample(const QByteArray& report);
    // The fit of the five samples; an error when they do not span the tablet (taps on one line or one place).
    lv::Result<lv::AffineTransform> fit() const;

    const std::array<QPointF, kPositions>& sourcePoints() const { return m_sourcePoints; }
    const std::array<QPointF, kPositions>& screensPoints() const { return m_screensPoints; }

private:
    QSizeF m_window;
    QSizeF m_tablet;
    int m_curIndex = 0;
    std::array<QPointF, kPositions> m_sourcePoints{};
    std::array<QPointF, kPositions> m_screensPoints{};
};
