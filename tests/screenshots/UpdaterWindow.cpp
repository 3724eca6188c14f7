/*
 * Drives the firmware updater window through a simulated update and draws it at two moments, in
 * every skin and at every scale. renderFirmwareUpdater first stages the fake platform: host
 * details, HTTP answers for the update list and a firmware image, and a simulated tablet whose
 * boot loader holds back its answer to package kHeldPackage. It opens the updater, clicks the
 * second list entry and draws it, then starts the online upgrade, advances the fake scheduler
 * until the tablet holds that answer, and draws again. Afterwards the caller's skin is restored,
 * the window is deleted and the tablet unplugged.
 */
#include "UpdaterWindow.h"

#include "ScreenshotFiles.h"

#include "device/MHIDManager.h"
#include "pages/maintenance/updater/OpenFirmwareUpdater.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "shell/SkinNames.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedFirmwareImage.h"
#include "simulator/SimulatedTablet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <cstdio>

namespace {

const QUrl kList("https://update.lorvan.com/tablet/update.txt");
const QUrl kImage("https://update.lorvan.com/tablet/KT202-CP3-P01-HV[None]-205.bin");
// Only sizes the payload: 8 * 1025 = 8200 bytes.
constexpr int kPackages = 8;
// The package whose answer the tablet holds back: the picture shows the flash waiting for it.
constexpr int kHeldPackage = 5;

// Raw string pieces are joined around the encoded image URL: the first two entries download the
// same image, and the third has no downloadURL.
QByteArray updateList()
{
    const QByteArray image = kImage.toEncoded();
    return R"json({"KT202":[
        {"title":"KT202 V2.05 (2024-03-18)","downloadURL":")json"
         + image + R"json(",
         "info":"修复笔尖在屏幕边缘抖动的问题。\n提高快捷键响应速度。",
         "info_en":"Fixes a pen tip that jittered at the edges of the screen.\nExpress keys answer faster."},
        {"title":"KT202 V2.03 (2023-11-02)","downloadURL":")json"
         + image + R"json(","info":"提高报告率的稳定性。","info_en":"A steadier report rate."},
        {"title":"KT202 V1.08 for the first pens, with a name too long for its row","info":"适用于第一代笔。",
         "info_en":"For the first pens."}]})json";
}

// The window in every skin, switched while it is open, at every scale, as "<prefix>-<skin>-<language>".
bool renderInEverySkin(QWidget& window, MPrefGlobalSetting& global, lv::ThemeSource& themes, const QString& outDir,
                       const QString& prefix, const QString& language)
{
    for (const char* skin : lv::kSkinNames) {
        // The index is dereferenced unchecked, so every name in kSkinNames must map to a skin
        // index.
        global.skinIndex = *lv::skinIndexWithName(QLatin1String(skin));
        themes.switchThemeWithType(global.skinIndex);
        // Lets the theme switch reach the open window before it is drawn.
        QApplication::processEvents();
        // Prefix firmware-updater, skin S and language en give the stem firmware-updater-S-en.
        const QString stem = QStringLiteral("%1-%2-%3").arg(prefix, QLatin1String(skin), language);
        for (const double scale : lv::screenshots::kScales) {
            // A failed save returns at once with that skin still switched; the caller restores the
            // skin afterwards.
            if (!lv::screenshots::save(lv::screenshots::draw(window, scale),
                                       lv::screenshots::fileName(outDir, stem, scale)))
                return false;
        }
    }
    return true;
}

} // namespace

bool renderFirmwareUpdater(lv::platform::FakePlatform& platform, const LVLanguageHandler& languages,
                           MPrefGlobalSetting& global, lv::ThemeSource& themes, const QString& outDir,
                           const QString& language)
{
    platform.hostInfo().setProcessorName(QStringLiteral("Intel(R) Core(TM) i7-10750H CPU @ 2.60GHz"));
    platform.hostInfo().setSystemVersion(QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    platform.http().setAnswer(kList, {200, updateList()});
    QByteArray payload(kPackages * 1025, '\0');
    // i * 13 wraps in a char: byte 20 holds 260 - 256 = 4.
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 13);
    platform.http().setAnswer(kImage, {200, SimulatedFirmwareImage::make(payload)});

    MHIDManager devices;
    devices.startWorking();
    devices.setNeedDevicesChanged(true);
    SimulatedTablet tablet(
        platform.hid(), platform.scheduler().mainQueue(),
        SimulatedTabletProfile::fromTemplate(*devices.supportDeviceWithVPID(QStringLiteral("65520-514")), 3));
    // The hold is set before plugIn, so it is in place from the start of the update.
    tablet.bootLoader().setHoldAt(SimulatedBootLoader::Step::FirmwareData, kHeldPackage);
    tablet.plugIn();
    // Lets the simulated plug-in reach the device manager before the window opens.
    platform.scheduler().runUntilIdle();

    QWidget over;
    over.setGeometry(0, 0, 960, 600);
    const QPointer<FirmwareUpdaterWindow> window =
        openFirmwareUpdater({devices, languages, platform.dialogs(), platform.workspace(), platform.hostInfo(), themes},
                            over, FirmwareUpdaterWindow::Opening::ByUser);
    platform.scheduler().runUntilIdle();
    // The pen's last report before the tablet went into its boot loader stays in the readout.
    tablet.sendPenSample(
        {.code = lv::ReportCode::Touch, .x = 21403, .y = 13377, .pressure = 2718, .tiltX = 22, .tiltY = 9});
    platform.scheduler().runUntilIdle();
    // Kept so the skin can be put back after renderInEverySkin has walked through all of them.
    const std::int64_t skinShown = global.skinIndex;
    // Before the update, as the user chooses the entry: the click gives the list the focus.
    window->activateWindow();
    auto* list = window->findChild<QListWidget*>(QStringLiteral("tableview"));
    // The click is made only when the window became active and the list holds at least two
    // entries; item(1) is the second.
    bool saved = QTest::qWaitForWindowActive(window) && list->count() > 1;
    if (saved)
        QTest::mouseClick(list->itemWidget(list->item(1)), Qt::LeftButton);
    // Success needs both the focus and row 1 current; a failure is reported once and skips the
    // list pictures.
    saved = saved && list->hasFocus() && list->currentRow() == 1;
    if (!saved)
        std::fprintf(stderr, "lorvan-screenshots: the firmware updater did not take the click on its second entry\n");
    saved =
        saved && renderInEverySkin(*window, global, themes, outDir, QStringLiteral("firmware-updater-list"), language);

    window->findChild<QAbstractButton*>(QStringLiteral("onlineUpgradeBtn"))->click();
    // At most 600 steps of 0.05 s, 30 simulated seconds, ending early once the tablet holds the
    // answer.
    for (int step = 0; step < 600 && !tablet.hasHeldAnswer(); ++step)
        platform.scheduler().advance(lv::platform::seconds(0.05));
    // Lets the window show the progress reached before it is drawn.
    QApplication::processEvents();
    // The QPointer is null if the window went during the update; either case fails, reported only
    // when nothing failed before.
    if (saved && !(tablet.hasHeldAnswer() && window)) {
        std::fprintf(stderr, "lorvan-screenshots: the update did not reach package %d\n", kHeldPackage);
        saved = false;
    }
    saved = saved && renderInEverySkin(*window, global, themes, outDir, QStringLiteral("firmware-updater"), language);
    global.skinIndex = skinShown;
    themes.switchThemeWithType(skinShown);
    // If the window has already gone, data() is null and deleting null does nothing.
    delete window.data();
    tablet.unplug();
    platform.scheduler().runUntilIdle();
    // Flushes deleteLater calls posted during teardown, as no event loop runs to deliver them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}
