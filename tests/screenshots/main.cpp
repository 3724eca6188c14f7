/*
 * Runs the screenshot program: reads the command line, makes the output directory, then draws
 * every set of pictures, returning kNotDrawn at the first failure and kDrawn when all were
 * written. A single fake platform, language handler, event HUD, global setting and theme source
 * are shared by all renderers. For each of two languages it walks every skin, switching it as the
 * settings page does, and draws the gallery and the shell, pen, express-key, maintenance and
 * work-area pages; after the skins it draws the toasts, profile strip, calibration window and
 * firmware updater for that language. The tablet pictures come once, at the end.
 */
#include "CalibrationWindow.h"
#include "CommandLine.h"
#include "ExpressKeyPages.h"
#include "Gallery.h"
#include "MaintenancePages.h"
#include "PenPages.h"
#include "ProfileStrip.h"
#include "ScreenshotFiles.h"
#include "ShellPages.h"
#include "TabletPictures.h"
#include "UpdaterWindow.h"
#include "WorkAreaPages.h"

#include "common/core/Bundle.h"
#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "engine/hud/MEventHud.h"
#include "engine/hud/MEventHudWindow.h"
#include "engine/hud/MEventHudWindowController.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "shell/SkinNames.h"
#include "shell/ThemeSource.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

using lv::screenshots::fileName;
using lv::screenshots::kScales;
using lv::screenshots::save;

// Desktops a toast may float over: a dark one, a black one, a light one and a white one, each a gradient.
struct Backdrop {
    QColor from, to;
};
const Backdrop kBackdrops[] = {{QColor(0x47, 0x55, 0x69), QColor(0x1E, 0x29, 0x3B)},
                               {QColor(0x10, 0x10, 0x10), QColor(0x00, 0x00, 0x00)},
                               {QColor(0xE2, 0xE8, 0xF0), QColor(0xA8, 0xB4, 0xC4)},
                               {QColor(0xFF, 0xFF, 0xFF), QColor(0xF1, 0xF5, 0xF9)}};

// Two toasts over each backdrop, side by side: a function name and a text long enough to wrap.
bool renderToast(MEventHud& hud, const QString& outDir, const QString& language)
{
    const QStringList texts{LVLocalizedString("MKeyEvent_Eraser"),
                            LVLocalizedString("增大画笔") + " · " + LVLocalizedString("减小画笔") + " · "
                                + LVLocalizedString("向上滚动") + " · " + LVLocalizedString("向下滚动") + " · "
                                + LVLocalizedString("鼠标中键")};
    // Each backdrop gets a column 400 wide, with the toasts centred in it.
    constexpr int kColumn = 400;
    for (const double scale : kScales) {
        // Four columns give a 1600 by 320 canvas; the saved image is cropped to `bottom`.
        const QSize canvas(kColumn * int(std::size(kBackdrops)), 2 * 140 + 40);
        QImage image(canvas * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        QPainter painter(&image);
        int bottom = 0;
        // showToast is called again for each text in each column, and the HUD window is drawn as
        // it stands at that moment.
        for (std::size_t column = 0; column < std::size(kBackdrops); ++column) {
            const int left = kColumn * int(column);
            QLinearGradient backdrop(left, 0, left + kColumn, canvas.height());
            backdrop.setColorAt(0, kBackdrops[column].from);
            backdrop.setColorAt(1, kBackdrops[column].to);
            painter.fillRect(QRect(left, 0, kColumn, canvas.height()), backdrop);
            int top = 20;
            for (const QString& text : texts) {
                hud.showToast(text);
                MEventHudWindow* window = hud.hudWC()->hudWindow();
                // Naming QWidget::render calls the base version even if MEventHudWindow declares
                // its own render.
                window->QWidget::render(&painter, QPoint(left + (kColumn - window->width()) / 2, top), QRegion(),
                                        QWidget::DrawChildren);
                // The next toast starts 20 below this one, so `top` ends 20 below the last toast.
                top += window->height() + 20;
            }
            // bottom is the lowest end over all columns, so no column's toasts are cut off.
            bottom = std::max(bottom, top);
        }
        painter.end();
        // With two toasts 60 high, top ends at 20 + 80 + 80 = 180, and at scale 2 the crop keeps
        // 360 rows.
        if (!save(image.copy(0, 0, int(canvas.width() * scale), int(bottom * scale)),
                  fileName(outDir, "toast-" + language, scale)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // offscreen unless the caller chose a Qt platform, so the program runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const lv::screenshots::Call call = lv::screenshots::readCommandLine(QApplication::arguments());
    // A set exitStatus ends the run before anything is drawn.
    if (call.exitStatus)
        return *call.exitStatus;
    const QString& outDir = call.outDir;
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "lorvan-screenshots: cannot make %s\n", qUtf8Printable(outDir));
        return lv::screenshots::kNotDrawn;
    }
    lv::platform::FakePlatform platform;
    LVLanguageHandler languages(platform.userDefaults(), platform.systemLanguages());
    languages.loadUserLanguageWithSupprotModels(LVLanguageModel::modelsFromBundle(lv::Bundle::main()),
                                                LVLanguageType::SimplifiedChinese);
    MEventHud hud(platform.scheduler());
    // The skins are switched the way the settings page switches them.
    MPrefGlobalSetting global;
    lv::ThemeSource themes(global, lv::Bundle::main());
    for (const QString& language : {QStringLiteral("zh-Hans"), QStringLiteral("en")}) {
        languages.setUserLanguage(language);
        for (const char* skin : lv::kSkinNames) {
            // The index is dereferenced unchecked, so every skin name must have one.
            global.skinIndex = *lv::skinIndexWithName(QLatin1String(skin));
            themes.switchThemeWithType(global.skinIndex);
            Gallery gallery(*themes.theme());
            // The size the gallery asks for, but at least 760 wide.
            gallery.resize(gallery.sizeHint().expandedTo(QSize(760, 0)));
            gallery.show();
            gallery.activateWindow();
            // An inactive gallery ends the whole run with kNotDrawn.
            if (!QTest::qWaitForWindowActive(&gallery)) {
                std::fprintf(stderr, "lorvan-screenshots: the gallery window did not become active\n");
                return lv::screenshots::kNotDrawn;
            }
            gallery.apply();
            for (const double scale : kScales) {
                if (!save(gallery.render(scale),
                          fileName(outDir, QStringLiteral("gallery-%1-%2").arg(QLatin1String(skin), language), scale)))
                    return lv::screenshots::kNotDrawn;
            }
            if (!renderShellPages(platform, themes, outDir, QLatin1String(skin), language)
                || !renderPenPages(platform, themes, outDir, QLatin1String(skin), language)
                || !renderExpressKeyPages(platform, themes, outDir, QLatin1String(skin), language)
                || !renderMaintenancePages(platform, themes, global, outDir, QLatin1String(skin), language))
                return lv::screenshots::kNotDrawn;
            // Only the first skin draws the two-screen and pen-display pictures, whose file names
            // carry no skin, so each language gets them once.
            if (!renderWorkAreaPages(platform, themes, outDir, QLatin1String(skin), language,
                                     QLatin1String(skin) == QLatin1String(lv::kSkinNames[0])))
                return lv::screenshots::kNotDrawn;
        }
        if (!renderToast(hud, outDir, language) || !renderProfileStrip(platform, global, themes, outDir, language)
            || !renderCalibrationWindow(platform, outDir, language)
            || !renderFirmwareUpdater(platform, languages, global, themes, outDir, language))
            return lv::screenshots::kNotDrawn;
    }
    // The tablet pictures take no skin or language, so they are drawn once after both loops.
    return renderTabletPictures(outDir) ? lv::screenshots::kDrawn : lv::screenshots::kNotDrawn;
}
