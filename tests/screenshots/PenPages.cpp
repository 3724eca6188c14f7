#include "PenPages.h"

#include "PluggedTablet.h"
#include "ScreenshotFiles.h"

#include "pages/pen/MPenYGDrawView.h"
#include "pages/pen/MTabContentPenYGTJVC.h"

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

// The page area of the main window under the device's name.
constexpr QSize kPageSize(760, 544);

} // namespace

bool renderPenPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                    const QString& skin, const QString& language)
{
    PluggedTablet kt202(platform, QStringLiteral("65520-514"));
    bool saved = true;
    {
        MTabContentPenYGTJVC page(kt202.devices, kt202.store, themes);
        page.setFixedSize(kPageSize);
        page.viewDidLoad();
        page.show();
        QApplication::processEvents();
        // A wave across the pad, pressing harder towards its middle.
        auto* pad = page.findChild<MPenYGDrawView*>(QStringLiteral("mDrawView"));
        const double width = pad->width();
        pad->press({16, pad->height() / 2.0});
        for (double x = 16; x < width - 16; x += 3) {
            const double along = (x - 16) / (width - 32);
            pad->drag({x, pad->height() / 2.0 + 40 * std::sin(along * 2 * std::numbers::pi)},
                      std::sin(along * std::numbers::pi), true);
        }
        QApplication::processEvents();
        for (const double scale : lv::screenshots::kScales) {
            QImage image(kPageSize * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            QPainter painter(&image);
            page.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            painter.end();
            saved = saved
                 && lv::screenshots::save(
                        image, lv::screenshots::fileName(outDir, "pressure-" + skin + '-' + language, scale));
        }
    }
    return saved;
}
