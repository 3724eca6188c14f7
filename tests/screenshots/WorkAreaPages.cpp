/*
 * Draws the connected page with its work-area tab for a simulated tablet over chosen fake display
 * layouts. renderOne sets the displays, wraps them in PaintedDisplays so screen captures show a
 * painted desktop, plugs in the tablet and builds an MContentVC whose tab maker creates the real
 * work-area page and a plain named MContentTabVC for every other class. It selects item {0, 1},
 * lets the scheduler and events settle, saves one image per scale and puts the fake displays back
 * to a single display. renderWorkAreaPages always draws one layout, and two more when twoScreens
 * is set.
 */
#include "WorkAreaPages.h"

#include "PluggedTablet.h"
#include "ScreenshotFiles.h"

#include "common/core/LVAppInfo.h"
#include "pages/workarea/MTabContentTabletGZQYVC.h"
#include "platform/ChangeCoalescer.h"
#include "platform/fake/FakePlatform.h"
#include "shell/MContentVC.h"
#include "shell/PageSkin.h"
#include "shell/ThemeSource.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Fixed size of the content view in logical pixels.
constexpr QSize kWindowSize(960, 600);
const QString kVpIdKT202 = QStringLiteral("65520-514");
const QString kVpIdTD156 = QStringLiteral("65520-769");

// The fake displays with a desktop drawn on each: a gradient wallpaper with a window on it, in a colour of its own.
class PaintedDisplays final : public lv::platform::Displays {
public:
    // Holds a reference, so the FakeDisplays must outlive this object.
    explicit PaintedDisplays(lv::platform::FakeDisplays& displays) : m_displays(displays) {}

    // The display list and change callback pass straight through; only capture paints.
    std::vector<lv::platform::DisplayInfo> displays() const override { return m_displays.displays(); }
    void setChangeCallback(ChangeCallback callback) override { m_displays.setChangeCallback(std::move(callback)); }
    std::optional<lv::platform::ScreenImage> capture(std::uint32_t displayId, int width, int height) const override
    {
        // A non-positive size yields no picture rather than an empty one.
        if (width <= 0 || height <= 0)
            return std::nullopt;
        QImage image(width, height, QImage::Format_ARGB32);
        QPainter painter(&image);
        QLinearGradient wallpaper(0, 0, width, height);
        // Display id 1 gets one pair of gradient stops, every other id the other pair.
        wallpaper.setColorAt(0, displayId == 1 ? QColor(0x1E, 0x3A, 0x5F) : QColor(0x3B, 0x1F, 0x4F));
        wallpaper.setColorAt(1, displayId == 1 ? QColor(0x4C, 0x8E, 0xB8) : QColor(0xB0, 0x5F, 0x8A));
        painter.fillRect(image.rect(), wallpaper);
        // For 1920 by 1080 the window starts at (345.6, 172.8) and is 998.4 by 626.4; its bar is
        // 5% of the height, 54 pixels.
        const QRectF window(width * 0.18, height * 0.16, width * 0.52, height * 0.58);
        painter.fillRect(window, QColor(0xF4, 0xF5, 0xF7));
        painter.fillRect(QRectF(window.topLeft(), QSizeF(window.width(), height * 0.05)), QColor(0xD5, 0xD9, 0xE0));
        // A translucent strip over the bottom 5% of the screen.
        painter.fillRect(QRectF(0, height * 0.95, width, height * 0.05), QColor(0x11, 0x14, 0x18, 0xC0));
        painter.end();
        // Stride is taken from bytesPerLine, since QImage pads rows to 4 bytes; with 4 bytes per
        // ARGB32 pixel this is width * 4.
        lv::platform::ScreenImage picture{
            .width = width, .height = height, .stride = int(image.bytesPerLine()), .pixels = {}};
        // The bytes are copied out, so the picture stays valid after the QImage is gone.
        picture.pixels = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        return picture;
    }

private:
    lv::platform::FakeDisplays& m_displays;
};

bool renderOne(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& vpID,
               std::vector<lv::platform::DisplayInfo> displays, const QString& outDir, const QString& stem)
{
    // The layout is set before the page exists, so the page sees it from the start.
    platform.displays().setDisplays(std::move(displays));
    PaintedDisplays painted(platform.displays());
    lv::platform::RunningApplication self;
    self.bundleIdentifier = LVAppInfo::appBundleIdentifier();
    platform.workspace().setFrontmostApplication(self);

    // devices and store below are references into this object and live only as long as it.
    PluggedTablet plugged(platform, vpID);
    MHIDManager& devices = plugged.devices;
    MPrefManager& store = plugged.store;
    MContentVC content(devices, store, themes);
    // The maker captures by reference: painted, devices, store and platform must outlive each page
    // it makes, which holds while content lives in this function.
    content.setTabPageMaker([&](ContentTabType, const QString& className) -> MContentTabVC* {
        if (className == QLatin1String("MTabContentTabletGZQYVC"))
            return new MTabContentTabletGZQYVC(
                devices, store, themes,
                lv::workarea::WorkAreaPlatform{platform.scheduler(), painted, platform.workspace()}, [] {});
        auto* page = new MContentTabVC;
        page->setObjectName(className);
        return page;
    });
    // The root page paints the skin under the connected page.
    lv::applyPageSkin(content, *themes.theme());
    content.setFixedSize(kWindowSize);
    content.viewDidLoad();
    content.didSelectItemAtIndexPath({0, 1});
    content.show();
    // The scheduler runs before the events are processed, so queued work from loading is done
    // before drawing.
    platform.scheduler().runUntilIdle();
    QApplication::processEvents();

    bool saved = true;
    for (const double scale : lv::screenshots::kScales) {
        QImage image(content.size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        // The fill gives the palette's window colour, as render is called without the window
        // background.
        image.fill(content.palette().color(QPalette::Window));
        QPainter painter(&image);
        content.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.end();
        // After a failure later saves are skipped, but the cleanup below still runs.
        saved = saved && lv::screenshots::save(image, lv::screenshots::fileName(outDir, stem, scale));
    }
    content.hide();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Puts back one display so later renderers start from a single-display layout.
    platform.displays().setDisplays(lv::platform::FakeDisplays::singleDisplay());
    return saved;
}

} // namespace

bool renderWorkAreaPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                         const QString& skin, const QString& language, bool twoScreens)
{
    using lv::platform::FakeDisplays;
    if (!renderOne(platform, themes, kVpIdKT202, {FakeDisplays::display(1, "eDP-1", {0, 0, 1920, 1080}, true, true)},
                   outDir, "work-area-" + skin + '-' + language))
        return false;
    if (!twoScreens)
        return true;
    // A larger display right of the main one, bottoms level.
    return renderOne(platform, themes, kVpIdKT202,
                     {FakeDisplays::display(1, "eDP-1", {0, 360, 1920, 1080}, true, true),
                      FakeDisplays::display(2, "DP-2", {1920, 0, 2560, 1440})},
                     outDir, "work-area-two-screens-" + language)
        // The pen display TD156 as the only display: its calibration is offered.
        && renderOne(platform, themes, kVpIdTD156, {FakeDisplays::display(1, "Torla 15.6", {0, 0, 1920, 1080}, true)},
                     outDir, "work-area-pen-display-" + language);
}
