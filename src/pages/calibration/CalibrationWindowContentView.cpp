/*
 * Fills the whole widget with a flat light colour and swaps the pointer for a blank cursor while
 * hidden is set.
 */
#include "pages/calibration/CalibrationWindowContentView.h"

#include <QPainter>

namespace {

const QColor kBackground(0xF5, 0xF6, 0xF8);

} // namespace

CalibrationWindowContentView::CalibrationWindowContentView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("calibrationContentView"));
}

void CalibrationWindowContentView::setViewCursorHidden(bool hidden)
{
    m_cursorHide = hidden;
    // unsetCursor lets the widget show its parent's cursor again.
    if (hidden)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

void CalibrationWindowContentView::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kBackground); }
