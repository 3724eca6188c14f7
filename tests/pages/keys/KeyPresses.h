#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <linux/input-event-codes.h>

namespace lv::test {

// A key pressed in `window`, as X11 and Wayland report it: the Linux input code plus 8 as the native scan code. It
// reaches the focused control first and the window after, as the desktop's key presses do.
inline bool pressKey(QWidget& window, unsigned linuxKey, Qt::Key qtKey = Qt::Key_unknown)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, linuxKey + 8, 0, 0);
    QWidget* focused = QApplication::focusWidget();
    QWidget* target = focused && window.isAncestorOf(focused) ? focused : &window;
    QApplication::sendEvent(target, &press);
    return press.isAccepted();
}

} // namespace lv::test
