#include "app/TabletSimulation.h"
#include "common/core/Bundle.h"
#include "common/core/LVNC.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/linux/DisplayProbe.h"
#include "platform/linux/LinuxPlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefManager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>

#include <cstdio>

namespace {

// Qt aborts with a core dump when its platform plugin finds no display; the program says it plainly.
constexpr char noDisplayMessage[] = LORVAN_APP_NAME
    ": no display: neither DISPLAY nor WAYLAND_DISPLAY names a reachable display server\n";
constexpr int noDisplayStatus = 2;
constexpr int badArgumentsStatus = 1;
// The shell turns device-change handling on this long after the device link started.
constexpr lv::platform::Duration devicesChangedDelay = lv::platform::seconds(0.3);

bool displayReachable(int argc, char** argv)
{
    using lv::platform::DisplayProbe;
    return DisplayProbe::probe(DisplayProbe::processEnvironment(argc, argv), DisplayProbe::systemChecks())
        != DisplayProbe::Outcome::None;
}

// Tells the log once that the device link delivers parsed pen reports.
class FirstReportLog : public LVObserver {
public:
    FirstReportLog()
    {
        MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(this, [this](const LVNotification& n) {
            const auto model = n.object.as<MHIDTabletDataModel>();
            if (!model || m_told)
                return;
            m_told = true;
            qInfo("device link: first report of %s posted: x %u, y %u, pressure %u", qPrintable(model->vpID),
                  model->mPoint_x, model->mPoint_y, model->mPress);
        });
    }
    ~FirstReportLog() override { LVNC::removeObserver(this); }

private:
    bool m_told = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (!displayReachable(argc, argv)) {
        std::fputs(noDisplayMessage, stderr);
        return noDisplayStatus;
    }

    QApplication::setApplicationName(QStringLiteral(LORVAN_APP_NAME));
    QApplication::setApplicationVersion(QStringLiteral(LORVAN_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Lorvan"));
    QApplication::setOrganizationDomain(QStringLiteral("lorvan.com"));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Lorvan Tablet"));
    QApplication::setDesktopFileName(QStringLiteral(LORVAN_APP_ID));

    QCommandLineParser arguments;
    arguments.addHelpOption();
    arguments.addVersionOption();
    const QCommandLineOption simulateOption(QStringLiteral("simulate"),
                                            QStringLiteral("Attach a simulated tablet of the listed model MODEL."),
                                            QStringLiteral("MODEL"));
    arguments.addOption(simulateOption);
    arguments.process(app);

    lv::platform::LinuxPlatform platform(lv::Bundle::main().root());
    std::unique_ptr<TabletSimulation> simulation;
    if (arguments.isSet(simulateOption)) {
        simulation = TabletSimulation::attach(arguments.value(simulateOption));
        if (!simulation)
            return badArgumentsStatus;
    }
    // Every later reader of the global switches finds them ready, and a first start writes the defaults.
    MPrefGlobalSetting::shareInstance();
    // The store hands every parsed report to the input engine; the window's pages share the same store.
    MPrefManager::setSharedEventHandlerFactory(MEventHandler::makeForStore);

    FirstReportLog firstReportLog;
    MHIDManager& devices = MHIDManager::shareInstance();
    // When the tablet that fed the engine goes away, nothing it held stays pressed.
    if (const auto engine = std::dynamic_pointer_cast<MEventHandler>(MPrefManager::shareInstance().eventHandler()))
        engine->followDevices(devices);
    if (devices.startWorking()) {
        lv::platform::Services::scheduler().mainQueue().asyncAfter(devicesChangedDelay, [&devices] {
            devices.setNeedDevicesChanged(true);
            devices.curDevice();
        });
    } else {
        qWarning("device link: the tablets cannot be opened; see the device-access help");
    }
    if (simulation)
        simulation->start();

    QMainWindow window;
    window.setWindowTitle(QApplication::applicationDisplayName());
    window.resize(960, 640);
    window.show();
    return app.exec();
}
