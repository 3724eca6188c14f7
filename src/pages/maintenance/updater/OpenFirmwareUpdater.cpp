#include "pages/maintenance/updater/OpenFirmwareUpdater.h"

FirmwareUpdaterWindow* openFirmwareUpdater(const FirmwareUpdaterContext& context, QWidget& over,
                                           FirmwareUpdaterWindow::Opening opening)
{
    QWidget* const window = over.window();
    // A child of the window, so desktops keep it above and with it; still a window of its own.
    auto* updater = new FirmwareUpdaterWindow(context, opening, window);
    // The window frames are not known before the updater shows; both have the same, so centring the
    // insides centres the frames.
    updater->setGeometry(QRect(lv::centredOver(window->geometry(), updater->size()), updater->size()));
    updater->show();
    return updater;
}

namespace lv {

QPoint centredOver(const QRect& frame, const QSize& size)
{
    return {frame.x() + (frame.width() - size.width()) / 2, frame.y() + (frame.height() - size.height()) / 2};
}

} // namespace lv
