/*
 * Draws each listed tablet model into image files at every scale in kScales: the express-key board
 * with one key picked, the key-information view, and the work-area layout at 0, 90, 180 and 270
 * degrees. renderTabletPictures walks the listed tablets and calls the renderers in that order,
 * stopping at the first that returns false. Each renderer loads its view, sizes a page around it
 * and hands it to saveOnPage, which paints the page colour and then the view once per scale.
 */
#include "TabletPictures.h"

#include "ScreenshotFiles.h"

#include "common/core/LVNibRegistry.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "shell/KJJInfoView.h"
#include "shell/MGZQYBoardView.h"
#include "shell/MTabTableKJJInfoWindowController.h"
#include "shell/MTabletBoardView.h"
#include "support/ListedModels.h"

#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

using lv::screenshots::fileName;
using lv::screenshots::kScales;
using lv::screenshots::save;

const QColor kPageBackground(0x2B, 0x2D, 0x31);
// Margin in logical pixels on every side; most pages are the view's size plus twice this.
constexpr int kPageMargin = 20;

// The view on the page's background, with a margin round it.
bool saveOnPage(QWidget& view, const QSize& page, const QPoint& at, const QString& outDir, const QString& stem)
{
    // The device pixel ratio keeps the painter in logical coordinates: at scale 2 a 340 by 240
    // page is a 680 by 480 image, yet `at` and the view land in the same places.
    for (const double scale : kScales) {
        QImage image(page * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        // QImage does not clear its pixels, so this fill is what the margins and any transparent
        // parts of the view show.
        image.fill(kPageBackground);
        QPainter painter(&image);
        // Without DrawWindowBackground the widget's own background is not painted, so the page
        // colour shows through.
        view.render(&painter, at, QRegion(), QWidget::DrawChildren);
        painter.end();
        // The first failed save returns at once; later scales are not written.
        if (!save(image, fileName(outDir, stem, scale)))
            return false;
    }
    return true;
}

bool renderBoard(const QString& code, const QString& outDir)
{
    auto board = LVNibRegistry::loadFormNibWithName<MTabletBoardView>("MTabletBoardView_" + code);
    // A missing nib for this model code is reported and fails the run.
    if (!board) {
        std::fprintf(stderr, "lorvan-screenshots: no express-key picture for %s\n", qUtf8Printable(code));
        return false;
    }
    // The second key picked, or the first on a model with one.
    auto* picked = board->findChild<MHighlightedImageBtn*>("keyButton2");
    if (!picked)
        picked = board->findChild<MHighlightedImageBtn*>("keyButton1");
    // With neither button found, the board is drawn with no key picked.
    if (picked)
        board->keyClick(picked);
    // A 300 by 200 board gives a 340 by 240 page with the board at (20, 20).
    const QSize page = board->size() + QSize(2 * kPageMargin, 2 * kPageMargin);
    return saveOnPage(*board, page, QPoint(kPageMargin, kPageMargin), outDir, "board-" + code);
}

bool renderWorkArea(const QString& code, int degrees, const QString& outDir)
{
    const QString name = QStringLiteral("MGZQYBoardView_%1_%2").arg(code).arg(degrees);
    auto view = LVNibRegistry::loadFormNibWithName<MGZQYBoardView>(name);
    if (!view) {
        std::fprintf(stderr, "lorvan-screenshots: no layout %s\n", qUtf8Printable(name));
        return false;
    }
    // As the work-area page places it: fitted into its 700 by 160 row, centred.
    const QSize fitted = view->getTransformContentSize().toSize();
    // The view is resized to its fitted size before setupTransformFrame is called.
    view->resize(fitted);
    view->setupTransformFrame();
    const QSize page(int(MGZQYBoardView::kMaxContentWidth) + 2 * kPageMargin,
                     int(MGZQYBoardView::kMaxContentHeight) + 2 * kPageMargin);
    // With a 740 wide page and a fitted width of 500, x is (740 - 500) / 2 = 120; an odd
    // difference loses half a pixel.
    const QPoint at((page.width() - fitted.width()) / 2, (page.height() - fitted.height()) / 2);
    return saveOnPage(*view, page, at, outDir, QStringLiteral("workarea-%1-%2").arg(code).arg(degrees));
}

bool renderKeyInformation(const lv::test::ListedModel& model, const QString& outDir)
{
    MTabTableKJJInfoWindowController window;
    window.configWithDeviceModelName(model.code(), model.defaultKeyProfile());
    if (!window.infoView()) {
        std::fprintf(stderr, "lorvan-screenshots: no key-information layout for %s\n", qUtf8Printable(model.code()));
        return false;
    }
    // The page is sized from the whole window, but only infoView is drawn on it.
    const QSize page = window.size() + QSize(2 * kPageMargin, 2 * kPageMargin);
    return saveOnPage(*window.infoView(), page, QPoint(kPageMargin, kPageMargin), outDir, "key-info-" + model.code());
}

} // namespace

bool renderTabletPictures(const QString& outDir)
{
    for (const lv::test::ListedModel& model : lv::test::listedTablets()) {
        // A failed board skips the key-information picture; any failure ends the walk.
        if (!renderBoard(model.code(), outDir) || !renderKeyInformation(model, outDir))
            return false;
        for (const int degrees : {0, 90, 180, 270}) {
            if (!renderWorkArea(model.code(), degrees, outDir))
                return false;
        }
    }
    return true;
}
