/*
 * Renders the main window's shell pages and dialogs into PNG files at each scale. The standalone
 * permissions and no-device pages are drawn first. A root view controller is then built over the
 * fake platform's services with real Qt dialogs. Simulated tablets are plugged in turn, and the
 * fake scheduler is advanced past the controller's entry delay so the connected page appears. The
 * boot-loader alert is captured over the dimmed window, then deferred deletions are flushed while
 * the device manager and store still exist.
 */
#include "ShellPages.h"

#include "ScreenshotFiles.h"

#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "linux/QtDialogs.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefManager.h"
#include "shell/MPermissionsVC.h"
#include "shell/MUnconnectVC.h"
#include "shell/MViewController.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedTablet.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>

#include <memory>

using lv::screenshots::kWindowSize;

namespace {

QImage draw(QWidget& page, double scale, QWidget* over = nullptr)
{
    QImage image(page.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // The page's own background is not drawn by render below; this fill stands in for it.
    image.fill(page.palette().color(QPalette::Window));
    QPainter painter(&image);
    page.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    if (over) {
        // A black wash at alpha 60 of 255 dims the page under the alert.
        painter.fillRect(QRect(QPoint(), page.size()), QColor(0, 0, 0, 60));
        // Centred horizontally and placed a third of the way down the spare height. A 400 by 150
        // alert over the 960 by 600 window lands at (280, 150).
        over->render(&painter, QPoint((page.width() - over->width()) / 2, (page.height() - over->height()) / 3),
                     QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return image;
}

// Owns the page, which is destroyed on return once both files are written.
template <class Page>
bool renderPage(std::unique_ptr<Page> page, const MThemeManager& theme, const QString& outDir, const QString& stem)
{
    // The skin is applied before viewDidLoad so the page builds with its colours already set.
    lv::applyPageSkin(*page, theme);
    page->setFixedSize(kWindowSize);
    page->viewDidLoad();
    page->show();
    QApplication::processEvents();
    return saveBothScales(*page, outDir, stem);
}

} // namespace

bool saveBothScales(QWidget& page, const QString& outDir, const QString& stem, QWidget* over)
{
    for (const double scale : lv::screenshots::kScales) {
        // Stops at the first scale whose file fails.
        if (!lv::screenshots::save(draw(page, scale, over), lv::screenshots::fileName(outDir, stem, scale)))
            return false;
    }
    return true;
}

bool renderShellPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                      const QString& skin, const QString& language)
{
    const QString suffix = '-' + skin + '-' + language;
    const MThemeManager& theme = *themes.theme();
    // Shared by the standalone pages and the root controller, so they must outlive every page that
    // holds them.
    MHIDManager devices;
    MPrefManager store;
    if (!renderPage(std::make_unique<MPermissionsVC>(devices), theme, outDir, "permissions" + suffix)
        || !renderPage(std::make_unique<MUnconnectVC>(), theme, outDir, "no-device" + suffix))
        return false;

    // The alert is the real one, so it is drawn as the desktop shows it.
    lv::platform::QtDialogs dialogs;
    MViewController root(devices, store, themes,
                         {.scheduler = platform.scheduler(),
                          .workspace = platform.workspace(),
                          .dialogs = dialogs,
                          .distributedNotifier = platform.distributedNotifier(),
                          .userDefaults = platform.userDefaults(),
                          .permissions = platform.permissions()},
                         {});
    root.applyTheme(theme);
    root.setFixedSize(kWindowSize);
    root.viewDidLoad();
    SimulatedTablet tablet(
        platform.hid(), platform.scheduler().mainQueue(),
        SimulatedTabletProfile::fromTemplate(*devices.supportDeviceWithVPID(QStringLiteral("65520-514")), 3));
    tablet.plugIn();
    // Advancing the fake clock by the entry delay lets the controller switch to the connected page
    // without real waiting.
    platform.scheduler().advance(MViewController::kEnterDelay);
    root.show();
    QApplication::processEvents();
    if (!saveBothScales(root, outDir, "content" + suffix))
        return false;

    MHIDEventBridge::postRecvTabletBootlaoderNoti();
    QApplication::processEvents();
    QMessageBox* alert = nullptr;
    // If more than one visible message box is found, the last one listed wins.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            alert = box;
    }
    if (!alert) {
        std::fprintf(stderr, "lorvan-screenshots: the boot-loader alert did not show\n");
        return false;
    }
    const bool saved = saveBothScales(root, outDir, "bootloader-alert-" + language, alert);
    // Closes the alert before the tablet is unplugged, so it does not appear in the next capture.
    alert->done(QMessageBox::Cancel);
    tablet.unplug();
    platform.scheduler().runUntilIdle();
    // The wireless page is rendered only if the alert files were written.
    if (saved) {
        // The Bluetooth LE tablet, whose name carries its battery level.
        SimulatedTablet wireless(
            platform.hid(), platform.scheduler().mainQueue(),
            SimulatedTabletProfile::fromTemplate(*devices.supportDeviceWithVPID(QStringLiteral("65520-544")), 3));
        wireless.plugIn();
        platform.scheduler().advance(MViewController::kEnterDelay);
        QApplication::processEvents();
        const bool wirelessSaved = saveBothScales(root, outDir, "content-ble" + suffix);
        wireless.unplug();
        platform.scheduler().runUntilIdle();
        // Deletes the pages left behind by this tablet's departure while the controller is still
        // alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!wirelessSaved)
            return false;
    }
    // The pages that left follow the device manager and the store until they are deleted: before those go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}
