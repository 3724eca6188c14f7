/*
 * Draws the calibration window over one fake 1280 by 800 pen display, steps it to its second
 * crosshair with a simulated pen tap, and writes it at each scale. The display list is replaced,
 * the change noted and the scheduler advanced by the coalescer's settle time, both before drawing
 * and again when the displays found on entry are put back. The window sees the new screen this
 * way, and later pictures see the old ones.
 */
#include "CalibrationWindow.h"

#include "PluggedTablet.h"
#include "ScreenshotFiles.h"

#include "common/widgets/LVImageView.h"
#include "pages/calibration/CalibrationWindowController.h"
#include "platform/ChangeCoalescer.h"
#include "platform/fake/FakePlatform.h"

#include <QApplication>
#include <QPainter>

#include <cstdio>
#include <memory>

bool renderCalibrationWindow(lv::platform::FakePlatform& platform, const QString& outDir, const QString& language)
{
    // Kept so the displays can be restored at the end for the pictures drawn after this one.
    const std::vector<lv::platform::DisplayInfo> before = platform.displays().displays();
    platform.displays().setDisplays(
        {lv::platform::FakeDisplays::display(9, QStringLiteral("Torla 15.6"), {0, 0, 1280, 800}, true)});
    platform.displays().noteChange();
    // Advancing by the settle time lets the coalesced display change reach the window before it is
    // built.
    platform.scheduler().advance(lv::platform::ChangeCoalescer::settleTime);
    bool saved = true;
    {
        PluggedTablet td156(platform, QStringLiteral("65520-769"));
        CalibrationWindowController window(td156.devices, td156.store);
        window.showWindow();
        // One tap at the first crosshair's centre (160, 160 of 1280 by 800) moves on to the second.
        td156.tablet->sendPenSample({.code = lv::ReportCode::Touch,
                                     .x = std::uint16_t(150.0 / 1280 * 34420),
                                     .y = std::uint16_t(150.0 / 800 * 19360),
                                     .pressure = 500,
                                     .tiltX = 0,
                                     .tiltY = 0});
        // Runs the work the touch report queued; curIndex() of 1 means the window moved past the
        // first crosshair. A missed tap is only reported and does not make the result false.
        platform.scheduler().runUntilIdle();
        if (window.curIndex() != 1)
            std::fprintf(stderr, "lorvan-screenshots: the calibration took no tap\n");
        // Lets the window lay out and repaint after the step before it is drawn.
        QApplication::processEvents();
        for (const double scale : lv::screenshots::kScales) {
            QImage image(window.size() * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            QPainter painter(&image);
            // The image is not filled first; DrawWindowBackground paints the window's own
            // background into it.
            window.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            painter.end();
            // The && short-circuits, so after one failed save no further files are written.
            saved = saved
                 && lv::screenshots::save(image, lv::screenshots::fileName(outDir, "calibration-" + language, scale));
        }
        window.hide();
    }
    // Restored before returning, even when a save failed.
    platform.displays().setDisplays(before);
    platform.displays().noteChange();
    platform.scheduler().advance(lv::platform::ChangeCoalescer::settleTime);
    return saved;
}
