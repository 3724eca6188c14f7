#include "Gallery.h"
#include "ScreenshotFiles.h"
#include "ShellPages.h"

#include "common/core/Bundle.h"
#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "engine/hud/MEventHud.h"
#include "engine/hud/MEventHudWindow.h"
#include "engine/hud/MEventHudWindowController.h"
#include "platform/fake/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

#include <cstdio>

namespace {

using lv::screenshots::fileName;
using lv::screenshots::kScales;
using lv::screenshots::save;

// Two toasts over a desktop-like backdrop: a function name and a text long enough to wrap.
bool renderToast(MEventHud& hud, const QString& outDir, const QString& language)
{
    const QStringList texts{LVLocalizedString("MKeyEvent_Eraser"),
                            LVLocalizedString("增大画笔") + " · " + LVLocalizedString("减小画笔") + " · "
                                + LVLocalizedString("向上滚动") + " · " + LVLocalizedString("向下滚动") + " · "
                                + LVLocalizedString("鼠标中键")};
    for (const double scale : kScales) {
        const QSize canvas(400, 2 * 140 + 40);
        QImage image(canvas * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        QPainter painter(&image);
        QLinearGradient backdrop(0, 0, canvas.width(), canvas.height());
        backdrop.setColorAt(0, QColor(0x47, 0x55, 0x69));
        backdrop.setColorAt(1, QColor(0x1E, 0x29, 0x3B));
        painter.fillRect(QRect(QPoint(0, 0), canvas), backdrop);
        int top = 20;
        for (const QString& text : texts) {
            hud.showToast(text);
            MEventHudWindow* window = hud.hudWC()->hudWindow();
            window->QWidget::render(&painter, QPoint((canvas.width() - window->width()) / 2, top), QRegion(),
                                    QWidget::DrawChildren);
            top += window->height() + 20;
        }
        painter.end();
        if (!save(image.copy(0, 0, int(canvas.width() * scale), int(top * scale)),
                  fileName(outDir, "toast-" + language, scale)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: lorvan-screenshots OUTDIR\n");
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(outDir)) {
        std::fprintf(stderr, "lorvan-screenshots: cannot make %s\n", argv[1]);
        return 1;
    }
    lv::platform::FakePlatform platform;
    LVLanguageHandler languages(platform.userDefaults(), platform.systemLanguages());
    languages.loadUserLanguageWithSupprotModels(LVLanguageModel::modelsFromBundle(lv::Bundle::main()),
                                                LVLanguageType::SimplifiedChinese);
    MEventHud hud(platform.scheduler());
    const QString skin = QStringLiteral("gray");
    for (const QString& language : {QStringLiteral("zh-Hans"), QStringLiteral("en")}) {
        languages.setUserLanguage(language);
        Gallery gallery;
        gallery.resize(gallery.sizeHint().expandedTo(QSize(760, 0)));
        gallery.show();
        gallery.activateWindow();
        if (!QTest::qWaitForWindowActive(&gallery)) {
            std::fprintf(stderr, "lorvan-screenshots: the gallery window did not become active\n");
            return 1;
        }
        gallery.apply();
        for (const double scale : kScales) {
            if (!save(gallery.render(scale), fileName(outDir, "gallery-" + skin + '-' + language, scale)))
                return 1;
        }
        if (!renderToast(hud, outDir, language) || !renderShellPages(platform, outDir, skin, language))
            return 1;
    }
    return 0;
}
