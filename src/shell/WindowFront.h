#pragma once

class QWidget;

namespace lv {

// Shows the window, restored if minimised, in front of the others and with the focus.
void bringToFront(QWidget& window);

} // namespace lv
