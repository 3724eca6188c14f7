#pragma once

#include "pages/pen/MPenYGDrawModel.h"

#include <QColor>
#include <QSizeF>

#include <optional>
#include <vector>

// The pressure test pad without its widget: the strokes as chains of segments from the press point through every
// drag point, each as wide as its pressure makes it, and the rule that flattens the live segments into a picture
// once there are more than 200, so a redraw never strokes more than 201.
class PressureTestPadModel {
public:
    // Beyond this many live segments, the next drag flattens them.
    static constexpr std::size_t kMaxLiveSegments = 200;
    static constexpr double kFullPressureWidth = 10.0;

    static double getLineWidthWithPressure(double pressure) { return pressure * kFullPressureWidth; }
    // Whether a segment's end is drawn on a pad of that size: the left and bottom edges are on it, the right and
    // top edges off it.
    static bool isOnPad(QPointF point, QSizeF size);

    // A press starts a new chain there.
    void mouseDown(QPointF point);
    // Whether the segment of the next drag must first flatten the live ones.
    bool needsFlattening() const { return m_models.size() > kMaxLiveSegments; }
    // Forgets the live segments once they are in the flattened picture.
    void flattened() { m_models.clear(); }
    // The segment a drag to `point` with `pressure` adds; call flattened() first when needsFlattening().
    const MPenYGDrawModel& mouseDragged(QPointF point, double pressure, bool pressHasCurve, const QColor& color);
    void clearUp();

    const std::vector<MPenYGDrawModel>& models() const { return m_models; }

private:
    std::optional<MPenYGDrawModel> m_drawModel;
    std::optional<MPenYGDrawModel> m_lastDrawModel;
    std::vector<MPenYGDrawModel> m_models;
};
