#pragma once

#include "common/widgets/LVView.h"

// A view that reports a click: the left button released over it, wherever it was pressed inside.
class LVClickableView : public LVView {
    Q_OBJECT
public:
    using LVView::LVView;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
