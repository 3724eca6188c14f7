#pragma once

#include "pages/maintenance/updater/FirmwareUpdaterWindow.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Opens a new firmware updater window centred over `over`'s window, keeping its size, and shows it
// modal to the whole application; it returns at once (no nested event loop) with the window, which
// deletes itself when it closes. The shell calls it when the user confirms the alert about a tablet in
// its boot loader (Opening::ForBootLoader: no close button), the about page's "检查更新" button with
// Opening::ByUser. No device check is made here: the shell makes its own.
FirmwareUpdaterWindow* openFirmwareUpdater(const FirmwareUpdaterContext& context, QWidget& over,
                                           FirmwareUpdaterWindow::Opening opening);

namespace lv {

// Where a window of `size` has its top-left corner when centred over `frame`.
QPoint centredOver(const QRect& frame, const QSize& size);

} // namespace lv
