#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace lv::test {

// Shows `window` and waits until it is the active window, as hover tracking needs.
inline bool activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The pointer enters or leaves a widget: the events are sent straight to it.
inline void enter(QWidget* widget)
{
    const QPointF local(1, 1);
    QEnterEvent event(local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// A left-button event at the widget's centre.
inline void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButtons held = Qt::LeftButton)
{
    const QPointF local = QRectF(widget->rect()).center();
    QMouseEvent event(type, local, widget->mapTo(widget->window(), local), widget->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A move with the left button held, sent to `receiver` (the widget where the drag started) while the
// pointer is over `globalPosition`.
inline void dragTo(QWidget* receiver, const QPoint& globalPosition)
{
    const QPointF local = receiver->mapFromGlobal(QPointF(globalPosition));
    QMouseEvent event(QEvent::MouseMove, local, receiver->mapTo(receiver->window(), local), QPointF(globalPosition),
                      Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

} // namespace lv::test
