#pragma once

#include "common/widgets/LVView.h"

#include <QRectF>

// Four lines from the corners of the screen area to the same corners of the tablet area, over the whole page
// area, so the user sees which part of the tablet drives which part of the screens. It only draws: the mouse
// reaches the editors beneath it. Rectangles are in the page area's y-up coordinates; a null one draws nothing.
class MLineView : public LVView {
    Q_OBJECT
public:
    explicit MLineView(QWidget* parent = nullptr);

    void refreshLineWithRect1(const QRectF& rect1, const QRectF& rect2);

    const QRectF& line_rect_1() const { return m_rect1; }
    const QRectF& line_rect_2() const { return m_rect2; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF m_rect1;
    QRectF m_rect2;
};
