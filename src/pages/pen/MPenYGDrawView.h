#pragma once

#include "common/widgets/LVView.h"
#include "pages/pen/PressureTestPadModel.h"

#include <QImage>

#include <functional>

class QTabletEvent;

// The pressure test pad: strokes drawn as segments as wide as the pressure of the pen (a mouse draws at full
// pressure). It reports each new segment, and entering (1), leaving (2) and releasing (3).
class MPenYGDrawView : public LVView {
    Q_OBJECT
public:
    enum Status { Entered = 1, Exited = 2, Released = 3 };

    explicit MPenYGDrawView(QWidget* parent = nullptr);

    void setStatusChanged(std::function<void(int)> changed) { m_statusChanged = std::move(changed); }
    void setMouseDragBlock(std::function<void(const MPenYGDrawModel&)> block) { m_mouseDragBlock = std::move(block); }
    void clearUp();

    const PressureTestPadModel& model() const { return m_model; }
    const QImage& cachedImage() const { return m_cachedImage; }

    // The pointer, in the widget's coordinates (origin top-left); the pad's own are y up.
    void press(QPointF point);
    // `fromPen`: the pressure came from a pen event, through the pressure curve.
    void drag(QPointF point, double pressure, bool fromPen);
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    void report(Status status);
    void drawContent(QPainter& painter) const;
    // While a button is held the window system reports no leaving: the pad notices it from the drag itself.
    void followInside(QPointF point);

    PressureTestPadModel m_model;
    QImage m_cachedImage;
    std::function<void(int)> m_statusChanged;
    std::function<void(const MPenYGDrawModel&)> m_mouseDragBlock;
    bool m_inside = false;
};
