#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace lv::test {

// `notches` notches of a mouse wheel (positive: away from the user) with the pointer at the centre of `widget`,
// delivered as the application delivers the mouse's own: to the widget, then on to its parents while none takes
// them. (An event sent from code goes to its receiver alone.)
inline void turnWheel(QWidget& widget, int notches)
{
    constexpr int kNotch = 120;
    const QPointF local = QRectF(widget.rect()).center();
    QWheelEvent event(local, widget.mapToGlobal(local), QPoint(), QPoint(0, notches * kNotch), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(&widget, &event);
}

} // namespace lv::test
