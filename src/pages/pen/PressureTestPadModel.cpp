/*
 * Turns pointer events into pad segments: a press opens a pending segment, and each drag closes it
 * at the drag point and stores a copy, so the next drag starts from that end.
 */
#include "pages/pen/PressureTestPadModel.h"

bool PressureTestPadModel::isOnPad(QPointF point, QSizeF size)
{
    return point.x() >= 0 && point.y() >= 0 && point.x() < size.width() && point.y() < size.height();
}

void PressureTestPadModel::mouseDown(QPointF point)
{
    m_drawModel = MPenYGDrawModel{};
    m_drawModel->startPoint = point;
}

const MPenYGDrawModel& PressureTestPadModel::mouseDragged(QPointF point, double pressure, bool pressHasCurve,
                                                          const QColor& color)
{
    if (!m_drawModel) {
        m_drawModel = MPenYGDrawModel{};
        // Without a press, a drag starts at the previous segment's end, or at the origin before
        // any segment.
        m_drawModel->startPoint = m_lastDrawModel ? m_lastDrawModel->endPoint : QPointF();
    }
    m_drawModel->mPress = pressure;
    m_drawModel->pressHasCurve = pressHasCurve;
    m_drawModel->lineWidth = getLineWidthWithPressure(pressure);
    m_drawModel->endPoint = point;
    m_drawModel->lineColor = color;
    m_models.push_back(*m_drawModel);
    m_lastDrawModel = m_drawModel;
    m_drawModel.reset();
    // The reference points at the stored copy and lasts until the list next grows or is cleared.
    return m_models.back();
}

// The last segment is kept, so a drag without a press still continues from its end.
void PressureTestPadModel::clearUp() { m_models.clear(); }
