/*
 * Draws the express-key page of simulated tablets and the custom key and wheel dialogs. For each
 * model, renderModel plugs in a simulated tablet and shows the page. It picks a key to capture the
 * key panel, optionally draws the open K1 list and checks that wheel notches over K2 leave the
 * page unchanged, then picks the wheel and joins both panels side by side. After every click or
 * wheel turn the scheduler is run to idle and Qt events are processed, so the page reflects it
 * before it is drawn.
 */
#include "ExpressKeyPages.h"

#include "ScreenshotFiles.h"
#include "support/ListedModels.h"
#include "support/WheelNotch.h"

#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVPopUpButton.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "device/MHIDManager.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/MKeyCusWindowController.h"
#include "pages/keys/MKeyInputButton.h"
#include "pages/keys/MTabContentTabletKJJVC.h"
#include "pages/keys/MTabletKeyKJJView.h"
#include "pages/keys/MWheelCusWindowController.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheelModel.h"
#include "prefs/MPrefManager.h"
#include "shell/MTabletBoardView.h"
#include "shell/SkinNames.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedTablet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPainter>

#include <cstdio>
#include <memory>

using lv::screenshots::kPageSize;

namespace {

// The page area of the main window: the window less the tab list and the device bar.
constexpr int kGap = 16;
// Fills the gap between the two panels, and any part of the open-list canvas covered by neither
// the page nor the list.
const QColor kGapColour(0x80, 0x80, 0x80);

// Looks for the named button only inside the current board view, clicks it, and lets the resulting
// panel change settle. Returns false when the board has no such button.
bool pick(lv::platform::FakePlatform& platform, MTabContentTabletKJJVC& page, const QString& button)
{
    auto* picked = page.curBoardView()->findChild<MHighlightedImageBtn*>(button);
    if (!picked)
        return false;
    picked->click();
    platform.scheduler().runUntilIdle();
    QApplication::processEvents();
    return true;
}

// The page with the K1 list open over it, as the user sees it after a click on the row.
bool renderOpenList(MTabContentTabletKJJVC& page, const QString& outDir, const QString& stem)
{
    // keyKjjView() may be null; item(0) is the K1 row.
    NTabletKJJViewItem* first = page.keyKjjView() ? page.keyKjjView()->item(0) : nullptr;
    if (!first) {
        std::fprintf(stderr, "lorvan-screenshots: the key panel has no K1 row\n");
        return false;
    }
    LVPopUpButton& pullDown = first->mPopBtn();
    pullDown.showPopup();
    QApplication::processEvents();
    // The pop-up list is its own top-level window, so it is drawn separately and placed by its
    // global position mapped into page coordinates.
    QWidget* list = pullDown.view()->window();
    const QRect listFrame(page.mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->size());
    // The canvas grows to take in the list wherever it hangs outside the page. For example, a list
    // ending 40 px below a 600 px high page gives a 640 px high canvas, with the uncovered area in
    // the gap colour.
    const QRect canvas = QRect(QPoint(0, 0), page.size()).united(listFrame);
    bool saved = true;
    for (const double scale : lv::screenshots::kScales) {
        QImage image(canvas.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(kGapColour);
        QPainter painter(&image);
        // Offsetting by minus the canvas origin keeps the page in place when the list reaches
        // above or left of it, where that origin is negative.
        painter.drawImage(-canvas.topLeft(), lv::screenshots::draw(page, scale));
        painter.drawImage(listFrame.topLeft() - canvas.topLeft(), lv::screenshots::draw(*list, scale));
        painter.end();
        saved = saved && lv::screenshots::save(image, lv::screenshots::fileName(outDir, stem, scale));
    }
    // Closes the list so the later wheel check sees the page alone.
    pullDown.hidePopup();
    return saved;
}

// Counts visible top-level widgets; renderAfterWheel compares the count before and after the wheel
// to spot any window it opened.
std::size_t shownWindowCount()
{
    std::size_t shown = 0;
    for (const QWidget* window : QApplication::topLevelWidgets())
        shown += window->isVisible() ? 1 : 0;
    return shown;
}

// The page after a notch of the mouse wheel each way over the closed K2 pull-down: it must look as it did before,
// `before` at each scale, with no window opened.
bool renderAfterWheel(lv::platform::FakePlatform& platform, MTabContentTabletKJJVC& page, const QImage* before,
                      const QString& outDir, const QString& stem)
{
    NTabletKJJViewItem* second = page.keyKjjView() ? page.keyKjjView()->item(1) : nullptr;
    if (!second) {
        std::fprintf(stderr, "lorvan-screenshots: the key panel has no K2 row\n");
        return false;
    }
    // Taken before any wheel turn, so a pop-up opened by the wheel shows up as a higher count.
    const std::size_t windows = shownWindowCount();
    for (const int notches : {-1, 1}) {
        lv::test::turnWheel(second->mPopBtn(), notches);
        platform.scheduler().runUntilIdle();
        QApplication::processEvents();
    }
    bool saved = true;
    // before[index] pairs with kScales[index]: renderModel fills its array with scale 1 then scale
    // 2, so kScales must list those two in that order.
    for (std::size_t index = 0; index < std::size(lv::screenshots::kScales); ++index) {
        const double scale = lv::screenshots::kScales[index];
        const QImage after = lv::screenshots::draw(page, scale);
        if (after != before[index])
            std::fprintf(stderr, "lorvan-screenshots: the express-key page changed under the wheel (scale %g)\n",
                         scale);
        // A changed picture is not saved and makes the result false; the comparison above still
        // runs and reports for each scale.
        saved = saved && after == before[index]
             && lv::screenshots::save(after, lv::screenshots::fileName(outDir, stem, scale));
    }
    // A newly opened window makes the result false even when both pictures matched.
    if (shownWindowCount() != windows) {
        std::fprintf(stderr, "lorvan-screenshots: the wheel over K2 opened a window\n");
        return false;
    }
    return saved;
}

// `openListStem` and `afterWheelStem`: empty for no such picture.
bool renderModel(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const lv::test::ListedModel& model,
                 const QString& outDir, const QString& stem, const QString& openListStem, const QString& afterWheelStem)
{
    // Each model gets its own device manager and store, so no state carries over from the previous
    // model.
    MHIDManager devices;
    MPrefManager store;
    devices.startWorking();
    SimulatedTablet tablet(platform.hid(), platform.scheduler().mainQueue(),
                           SimulatedTabletProfile::fromTemplate(*model.entry, 3));
    tablet.plugIn();
    platform.scheduler().runUntilIdle();
    // The store follows the current device only after the plug-in has been processed by
    // runUntilIdle.
    store.followDevice(devices.curDevice());
    bool saved = false;
    {
        // The page lives in this scope, so it is destroyed before the tablet is unplugged below.
        MTabContentTabletKJJVC page(devices, store, themes, platform.toast());
        page.setFixedSize(kPageSize);
        page.show();
        page.viewDidLoad();
        platform.scheduler().runUntilIdle();
        // Picks the second key when the board has one and falls back to the first on models with a
        // single key.
        const QString firstKey = page.curBoardView()->findChild<MHighlightedImageBtn*>("keyButton2")
                                   ? QStringLiteral("keyButton2")
                                   : QStringLiteral("keyButton1");
        if (!pick(platform, page, firstKey)) {
            std::fprintf(stderr, "lorvan-screenshots: no key to pick on %s\n", qUtf8Printable(model.code()));
            return false;
        }
        // Captured at scales 1 and 2 before the list and wheel steps; it serves as the left half
        // of each picture and as the reference for the wheel check.
        const QImage keyPanel[] = {lv::screenshots::draw(page, 1), lv::screenshots::draw(page, 2)};
        if (!openListStem.isEmpty() && !renderOpenList(page, outDir, openListStem))
            return false;
        if (!afterWheelStem.isEmpty() && !renderAfterWheel(platform, page, keyPanel, outDir, afterWheelStem))
            return false;
        if (!pick(platform, page, QStringLiteral("wheelButton"))) {
            std::fprintf(stderr, "lorvan-screenshots: no wheel to pick on %s\n", qUtf8Printable(model.code()));
            return false;
        }
        saved = true;
        // The loop stops after the first save that fails.
        for (std::size_t index = 0; index < std::size(lv::screenshots::kScales) && saved; ++index) {
            const double scale = lv::screenshots::kScales[index];
            const QImage wheelPanel = lv::screenshots::draw(page, scale);
            // Two page widths plus the gap by one page height. For example, a 700 px wide page
            // gives 2 × 700 + 16 = 1416 logical pixels, or 2832 at scale 2.
            QImage both(QSize(2 * kPageSize.width() + kGap, kPageSize.height()) * scale,
                        QImage::Format_ARGB32_Premultiplied);
            both.setDevicePixelRatio(scale);
            both.fill(kGapColour);
            QPainter painter(&both);
            painter.drawImage(QPoint(0, 0), keyPanel[index]);
            painter.drawImage(QPoint(kPageSize.width() + kGap, 0), wheelPanel);
            painter.end();
            saved = lv::screenshots::save(both, lv::screenshots::fileName(outDir, stem, scale));
        }
    }
    // Unplugging and then flushing deferred deletes removes the widgets scheduled for deletion
    // while the device manager and store they follow still exist.
    tablet.unplug();
    platform.scheduler().runUntilIdle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return saved;
}

// adjustSize() before show() gives the dialog its natural size. done(0) closes it only after both
// scales are saved; on a failed save it returns with the dialog still shown.
bool saveDialog(QDialog& dialog, const QString& outDir, const QString& stem)
{
    dialog.adjustSize();
    dialog.show();
    QApplication::processEvents();
    for (const double scale : lv::screenshots::kScales) {
        if (!lv::screenshots::save(lv::screenshots::draw(dialog, scale),
                                   lv::screenshots::fileName(outDir, stem, scale)))
            return false;
    }
    dialog.done(0);
    return true;
}

// The default skin's dialogs carry the language alone in their names, the other skins' the skin too.
QString dialogStem(const QString& dialog, const QString& skin, const QString& language)
{
    // kSkinNames[0] is taken as the default skin.
    return skin == QLatin1String(lv::kSkinNames[0]) ? dialog + "-" + language : dialog + "-" + skin + "-" + language;
}

bool renderDialogs(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                   const QString& skin, const QString& language)
{
    MPrefManager store;
    // The key dialog is filled with a KeyAlt function, a modifier group, a keycode and a name set
    // directly on the model.
    MKeyCusWindowController keyDialog(store.keycodeCharacters_dict(), platform.toast());
    keyDialog.refreshTheme(*themes.theme());
    auto redo = std::make_shared<MPrefKJJKeyModel>();
    redo->mType = lv::FunctionType::KeyAlt;
    redo->m_eventFlags_Group = std::vector<std::int64_t>{1, 2};
    redo->keycode = 6;
    redo->mName = QStringLiteral("重做");
    keyDialog.setMKey(redo);
    if (!saveDialog(keyDialog, outDir, dialogStem("custom-key", skin, language)))
        return false;

    MWheelCusWindowController wheelDialog(store.keycodeCharacters_dict(), platform.toast());
    wheelDialog.refreshTheme(*themes.theme());
    auto history = std::make_shared<MPrefKJJWheel>();
    history->mType = lv::WheelFunctionType::KeyAlt;
    history->leftWheel = std::make_shared<MPrefKJJWheelModel>();
    history->leftWheel->m_eventFlags_Group = std::vector<std::int64_t>{2};
    history->leftWheel->keycode = 6;
    history->rightWheel = std::make_shared<MPrefKJJWheelModel>();
    history->rightWheel->m_eventFlags_Group = std::vector<std::int64_t>{};
    // The right direction gets no key yet, matching its input button armed below.
    history->rightWheel->keycode = MKeyInputButton::kNoKey;
    wheelDialog.setMWheel(history);
    // The right direction armed, waiting for its key.
    wheelDialog.right().keyInputBtn().setChecked(true);
    wheelDialog.right().keyInputBtn().refreshTitle();
    return saveDialog(wheelDialog, outDir, dialogStem("custom-wheel", skin, language));
}

} // namespace

bool renderExpressKeyPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                           const QString& skin, const QString& language)
{
    // In the first skin every listed model with keys is drawn; in any other skin only the KT202.
    const bool firstSkin = skin == QLatin1String(lv::kSkinNames[0]);
    for (const lv::test::ListedModel& model : lv::test::listedTablets()) {
        if (model.keys().empty() || (!firstSkin && model.code() != QLatin1String("KT202")))
            continue;
        const bool kt202 = model.code() == QLatin1String("KT202");
        // Other models get empty stems, which renderModel takes as no open-list or after-wheel
        // picture.
        const QString openListStem =
            kt202 ? QStringLiteral("express-keys-list-open-%1-%2").arg(skin, language) : QString();
        const QString afterWheelStem =
            kt202 ? QStringLiteral("express-keys-after-wheel-%1-%2").arg(skin, language) : QString();
        // Stops at the first model that fails; the dialogs are then not drawn.
        if (!renderModel(platform, themes, model, outDir,
                         QStringLiteral("express-keys-%1-%2-%3").arg(model.code(), skin, language), openListStem,
                         afterWheelStem))
            return false;
    }
    return renderDialogs(platform, themes, outDir, skin, language);
}
