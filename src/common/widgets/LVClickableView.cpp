/*
 * Emits clicked when the left button is released inside the view's rectangle.
 */
#include "common/widgets/LVClickableView.h"

#include <QMouseEvent>

void LVClickableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    // The base class still receives every release.
    LVView::mouseReleaseEvent(event);
}
