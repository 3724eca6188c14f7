/*
 * Shows the window (restoring it if minimised), then raises and activates it so it comes to the
 * front with the focus.
 */
#include "shell/WindowFront.h"

#include <QWidget>

namespace lv {

void bringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

} // namespace lv
