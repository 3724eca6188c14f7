#pragma once

#include "common/widgets/LVView.h"
#include "pages/pen/PressureCurveEditorModel.h"

#include <functional>
#include <memory>

class MPenYGBezier;

// The pressure curve editor: the curve of the pressure section from its start to its end point, and two round
// handles that drag its control points. A release (or leaving the editor during a drag) writes the control
// points into the section's own curve and asks the page to save.
class MPenYGBezierView : public LVView {
    Q_OBJECT
public:
    explicit MPenYGBezierView(QWidget* parent = nullptr);

    void setMSize(QSizeF size);
    void setBezierToSave(std::function<void()> save) { m_bezierToSave = std::move(save); }
    void refreshBezier(std::shared_ptr<MPenYGBezier> bezier);

    const PressureCurveEditorModel& model() const { return m_model; }
    // A point of the editor's own coordinates (origin bottom-left) as a pointer position in the widget's (origin
    // top-left); the first and last pixel of each side stand for the editor's edges. editorPoint() is the inverse.
    QPointF widgetPoint(QPointF editorPoint) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF editorPoint(QPointF widgetPoint) const;
    void entered();
    void exited();
    void saveWhen(bool written);

    PressureCurveEditorModel m_model;
    std::function<void()> m_bezierToSave;
};
