#pragma once

#include "common/widgets/LVView.h"
#include "pages/workarea/AreaEditorModel.h"

#include <QRectF>

#include <functional>

// The work-area editor: one area (of the screens or of the tablet) drawn filled inside its reference rectangle,
// which the editor covers exactly. The user moves it and drags its four edges; every step is reported through
// gzqyChanged and the end of a drag through gzqyToSave. Rectangles are y-up, origin at the bottom-left corner
// (see AreaEditorModel); the reference is given in the parent's y-up coordinates.
//
// Qt sends no enter or leave to the widget that holds the mouse while a button is down, so during a drag the
// editor tells leaving and coming back from the pointer positions itself.
class MGZQYView : public LVView {
    Q_OBJECT
public:
    using ChangedCallback = std::function<void(lv::AreaDragType, const QRectF&)>;

    explicit MGZQYView(QWidget* parent = nullptr);

    // Covers `maxFrame` (in the parent's y-up coordinates) and shows `area` as given, without clamping.
    void setupGZQYFrame(const QRectF& area, const QRectF& maxFrame);
    // Shows the area as given; nothing is reported.
    void refreshGZQYFrame(const QRectF& area);
    // Clamps the area, shows it and reports it with the current drag type.
    void refreshGZQYWithRect(const QRectF& area);
    void toSave();

    void setCanDragResize(bool can)
    {
        m_model.canDragResize = can;
        update();
    }
    void setCanDragMove(bool can) { m_model.canDragMove = can; }
    void setNeedDragMinSize(bool need) { m_model.needDragMinSize = need; }
    bool canDragResize() const { return m_model.canDragResize; }
    bool canDragMove() const { return m_model.canDragMove; }
    bool needDragMinSize() const { return m_model.needDragMinSize; }

    const QRectF& gzqyFrame() const { return m_model.gzqyFrame; }
    // In the parent's y-up coordinates.
    const QRectF& maxFrame() const { return m_maxFrame; }
    const lv::AreaEditorModel& model() const { return m_model; }
    bool isMouseEntered() const { return m_mouseEntered; }
    bool isDrag() const { return m_isDrag; }

    ChangedCallback gzqyChanged;
    std::function<void()> gzqyToSave;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void mouseEntered();
    void mouseExited();
    void mouseDragged(const QPointF& p);
    // A widget position in the editor's y-up coordinates.
    QPointF yUp(const QPointF& position) const;
    QRectF onScreen(const QRectF& rect) const;

    lv::AreaEditorModel m_model;
    QRectF m_maxFrame;
    bool m_mouseEntered = false;
    bool m_isDrag = false;
    bool m_pressed = false;
};
