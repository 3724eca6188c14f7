/*
 * Renders the pen pages of a simulated tablet into PNG files at each screenshot scale: the
 * pressure page with a synthetic stroke drawn on its pad, and the pen-button page in several
 * states. Each page is built over a PluggedTablet that lives only as long as one render, so at
 * most one simulated tablet is plugged in at a time. The fake scheduler is drained and Qt events
 * processed before every capture so deferred work and layout have finished. Rendering stops at the
 * first file that cannot be written.
 */
#include "PenPages.h"

#include "PluggedTablet.h"
#include "ScreenshotFiles.h"
#include "support/ListedModels.h"

#include "common/widgets/LVPopUpButton.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "pages/pen/MPenYGDrawView.h"
#include "pages/pen/MTabContentPenKJJVC.h"
#include "pages/pen/MTabContentPenYGTJVC.h"
#include "prefs/FunctionType.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "shell/MPenKJJVCPref.h"
#include "shell/MPenKJJVCPrefHandler.h"
#include "shell/SkinNames.h"

#include <QApplication>
#include <QPainter>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

using lv::screenshots::kPageSize;

namespace {

// The page area of the main window under the device's name.

bool savePage(QWidget& page, const QString& outDir, const QString& stem)
{
    // Each pass renders the page again into a new image whose device pixel ratio equals the scale,
    // so a 760 by 544 page yields 1520 by 1088 pixels at scale 2.
    for (const double scale : lv::screenshots::kScales) {
        QImage image(kPageSize * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        QPainter painter(&image);
        page.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.end();
        // Returns at the first failed write, so the scale-2 file is not attempted after a failed
        // scale-1 file.
        if (!lv::screenshots::save(image, lv::screenshots::fileName(outDir, stem, scale)))
            return false;
    }
    return true;
}

// The pen-button page of the listed tablet `vpID`, on its pen shape at `shapePosition` (1 for the first), with
// `change` made to the tablet's settings first.
bool renderPenButtonPage(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& vpID,
                         int shapePosition, const QString& outDir, const QString& stem,
                         const std::function<void(MPrefHandler&)>& change = {})
{
    // Declared before the page so the page is destroyed first, and only then does the tablet
    // unplug in its destructor.
    PluggedTablet tablet(platform, vpID);
    // Applied before the page is built so the page reads the changed settings when it loads.
    if (change)
        change(*tablet.store.mPrefHandler());
    MTabContentPenKJJVC page(tablet.devices, tablet.store, themes, platform.toast());
    page.setFixedSize(kPageSize);
    page.viewDidLoad();
    page.show();
    // Lets the work scheduled by viewDidLoad run before any shape is picked.
    platform.scheduler().runUntilIdle();
    // Position 1 is the shape the page opens on, so only later shapes need the pop-up button's
    // activation signal emitted as a user choice would.
    if (shapePosition > 1)
        emit page.mPenChooseView().mPopBtn().activated(shapePosition);
    // Drains the scheduler again for work triggered by the shape change, then lets Qt lay out and
    // paint before capture.
    platform.scheduler().runUntilIdle();
    QApplication::processEvents();
    return savePage(page, outDir, stem);
}

// The first listed tablet whose pen page layout offers two pen shapes; none when no tablet does.
const lv::test::ListedModel* modelWithTwoPenShapes()
{
    // The pen page layouts keyed by model code; a layout with more than one entry in `models`
    // offers a choice of pen shapes.
    const auto layouts = MPenKJJVCPrefHandler::setupHandler();
    for (const lv::test::ListedModel& model : lv::test::listedTablets()) {
        const auto layout = layouts->getPrefWithModelName(model.code());
        if (layout && layout->models.size() > 1)
            return &model;
    }
    // Callers skip the two-shape page on null.
    return nullptr;
}

} // namespace

bool renderPenPages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, const QString& outDir,
                    const QString& skin, const QString& language)
{
    bool saved = true;
    {
        PluggedTablet kt202(platform, QStringLiteral("65520-514"));
        MTabContentPenYGTJVC page(kt202.devices, kt202.store, themes);
        page.setFixedSize(kPageSize);
        page.viewDidLoad();
        page.show();
        QApplication::processEvents();
        // A wave across the pad, pressing harder towards its middle.
        auto* pad = page.findChild<MPenYGDrawView*>(QStringLiteral("mDrawView"));
        // The stroke starts 16 points in from the left edge and ends 16 points before the right
        // edge, stepping 3 points at a time.
        const double width = pad->width();
        pad->press({16, pad->height() / 2.0});
        for (double x = 16; x < width - 16; x += 3) {
            // `along` runs from 0 to 1 across the stroke; the offset `40 * sin(2π·along)` traces
            // one full wave 40 points either side of the pad's middle, while the pressure
            // `sin(π·along)` rises from 0 to 1 at the centre and falls back. At along 0.25 the
            // point is 40 points below the middle at pressure about 0.71.
            const double along = (x - 16) / (width - 32);
            pad->drag({x, pad->height() / 2.0 + 40 * std::sin(along * 2 * std::numbers::pi)},
                      std::sin(along * std::numbers::pi), true);
        }
        QApplication::processEvents();
        saved = savePage(page, outDir, "pressure-" + skin + '-' + language);
    }
    // The && short-circuits, so once a file fails no further page is rendered.
    saved = saved
         && renderPenButtonPage(platform, themes, QStringLiteral("65520-514"), 1, outDir,
                                "pen-buttons-" + skin + '-' + language);
    // The upper button opens an application: its title is the application's name.
    saved = saved
         && renderPenButtonPage(platform, themes, QStringLiteral("65520-514"), 1, outDir,
                                "pen-buttons-open-app-" + skin + '-' + language, [](MPrefHandler& settings) {
                                    auto opens = std::make_shared<MPrefKJJKeyModel>();
                                    opens->mType = lv::FunctionType::Open;
                                    opens->mName = QStringLiteral("Text Editor");
                                    opens->appPath =
                                        QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
                                    // Replaces the upper key of the first pen profile.
                                    settings.pen_kjj_pref->mKJJs->front()->upKey = opens;
                                });
    const lv::test::ListedModel* twoShapes = modelWithTwoPenShapes();
    // Only in the first skin, and only when some listed tablet has two shapes.
    if (saved && twoShapes && skin == QLatin1String(lv::kSkinNames[0])) {
        saved = renderPenButtonPage(platform, themes, twoShapes->entry->vpID, 2, outDir,
                                    QStringLiteral("pen-buttons-%1-second-shape-%2").arg(twoShapes->code(), language));
    }
    return saved;
}
