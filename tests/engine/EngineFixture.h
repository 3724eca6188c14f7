/*
 * Sets up a gtest fixture that drives MEventHandler through a fake platform. The constructor
 * installs one 1000 x 500 main display, builds the pref store and the handler, gives the shared
 * document a tablet info with tilt limits of 60, and maps the whole tablet onto all screens.
 * PenActions calls back into penReport and keyReport, which turn simulated samples into
 * MHIDTabletDataModel reports and pass them, with the document, to the handler. Tests then drain
 * the fake event sink and the toasts to check what the engine produced.
 */
#pragma once

#include "support/DesktopEvents.h"
#include "support/Functions.h"
#include "support/Models.h"
#include "support/PenActions.h"
#include "support/WholeTabletArea.h"

#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"

#include <gtest/gtest.h>

namespace lv::test {

// One main display of 1000 x 500 driven by a whole tablet of 10000 x 5000 raw units, so the pen's
// positions are written as the event-space points they land on. Touching samples have full pressure
// (the tablet reports no range). The pen's and keys' reports go straight into the engine.
class EngineFixture : public ::testing::Test, public TabletReportTarget {
protected:
    EngineFixture()
    {
        platform.displays().setDisplays(
            {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1000, 500}, true)});
        store = std::make_unique<MPrefManager>();
        // The handler is handed store, devices and global, and it is declared after them, so it is
        // destroyed before any of them.
        handler = std::make_unique<MEventHandler>(*store, devices, global);
        document = std::make_shared<MPrefHandler>();
        document->tabletInfo_pref = std::make_shared<MTabletInfoPref>();
        document->tabletInfo_pref->maxTiltX = 60;
        document->tabletInfo_pref->maxTiltY = 60;
        mapWholeTabletOntoAllScreens(*document);
    }

    // The parsed report of a pen sample.
    static MHIDTabletDataModel reportOf(const SimulatedReports::PenSample& sample)
    {
        MHIDTabletDataModel report;
        report.mCode = sample.code;
        report.mPoint_x = sample.x;
        report.mPoint_y = sample.y;
        report.mPress = sample.pressure;
        report.mTilt_x = sample.tiltX;
        report.mTilt_y = sample.tiltY;
        return report;
    }

    void penReport(const SimulatedReports::PenSample& sample) override
    {
        handler->recvPenDataWithModel(reportOf(sample), document);
    }

    void keyReport(std::uint16_t keyCode) override
    {
        MHIDTabletDataModel report;
        report.mCode = lv::ReportCode::KeyWord;
        report.mKeyCode = keyCode;
        // Key reports carry kModelKT201 as their model name, and the wheel key test reads saved
        // prefs back under that same name.
        report.modelName = kModelKT201;
        handler->recvKeyDataModel(report, document);
    }

    std::vector<SyntheticEvent> takeEvents() { return lv::test::takeEvents(platform.eventSink()); }

    QStringList takeToasts()
    {
        // Scheduled work runs first, so toasts posted from the scheduler are counted before the
        // list is read and cleared.
        platform.scheduler().runUntilIdle();
        auto texts = platform.toast().texts();
        platform.toast().clear();
        return texts;
    }

    // Replaces the document's pen button prefs with a single profile holding the given lower
    // button and an optional upper one. It returns the lower button so a test can keep hold of it.
    std::shared_ptr<MPrefKJJKeyModel> setPenButtons(std::shared_ptr<MPrefKJJKeyModel> lowerButton,
                                                    std::shared_ptr<MPrefKJJKeyModel> upperButton = nullptr)
    {
        auto profile = std::make_shared<MPenKJJModel>();
        profile->downKey = lowerButton;
        profile->upKey = std::move(upperButton);
        document->pen_kjj_pref = std::make_shared<MPenKJJPref>();
        document->pen_kjj_pref->mKJJs = makeSharedList<MPenKJJModel>({profile});
        return lowerButton;
    }

    platform::FakePlatform platform;
    MHIDManager devices;
    MPrefGlobalSetting global;
    std::unique_ptr<MPrefManager> store;
    std::unique_ptr<MEventHandler> handler;
    std::shared_ptr<MPrefHandler> document;
    // Declared last, so every member it can reach through *this is already built when it is.
    PenActions pen{*this, 10};
};

} // namespace lv::test
