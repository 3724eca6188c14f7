#include "app/AppLog.h"
#include "app/DriverCore.h"
#include "app/FirmwareUpdaterOpener.h"
#include "app/TabPages.h"
#include "app/TabletSimulation.h"
#include "app/ToolkitLanguage.h"
#include "common/core/Bundle.h"
#include "common/core/LVNC.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "engine/hud/MEventHud.h"
#include "linux/DBusSingleInstance.h"
#include "linux/DisplayProbe.h"
#include "linux/LinuxPlatform.h"
#include "linux/QtTrayIcon.h"
#include "linux/TerminationSignals.h"
#include "platform/FileAside.h"
#include "platform/SavesInFlight.h"
#include "platform/Services.h"
#include "platform/SettingsPaths.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefManager.h"
#include "shell/AppDelegate.h"
#include "shell/MLanguageManager.h"
#include "shell/MThemeManager.h"
#include "shell/MViewController.h"
#include "shell/MWindowController.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Qt aborts with a core dump when its platform plugin finds no display; the program says it plainly,
// unless it only runs the simulated tablet, which needs no display.
constexpr char noDisplayMessage[] =
    LORVAN_APP_NAME ": no display: neither DISPLAY nor WAYLAND_DISPLAY names a reachable display server\n";
constexpr int noDisplayStatus = 2;
constexpr int badArgumentsStatus = 1;

// A positive, finite number of seconds written with a point; none otherwise.
std::optional<double> secondsArgument(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// Tells the log once that the device link delivers parsed pen reports.
class FirstReportLog : public LVObserver {
public:
    FirstReportLog()
    {
        MHIDEventBridge::addRecvTabletDataModelNotiWithObserver(this, [this](const LVNotification& n) {
            if (m_told)
                return;
            const MHIDTabletDataModel* const model = n.object.get<MHIDTabletDataModel>();
            if (!model)
                return;
            m_told = true;
            qCInfo(lvApp, "first report of %s posted: x %u, y %u, pressure %u", qPrintable(model->vpID),
                   model->mPoint_x, model->mPoint_y, model->mPress);
        });
    }
    ~FirstReportLog() override { LVNC::removeObserver(this); }

private:
    bool m_told = false;
};

// Puts a toast presenter in place of the platform's while it lives.
class InstalledToast {
public:
    explicit InstalledToast(lv::platform::Toast& toast)
    {
        lv::platform::Services::Set services = lv::platform::Services::installed();
        m_previous = services.toast;
        services.toast = &toast;
        lv::platform::Services::install(services);
    }
    ~InstalledToast()
    {
        lv::platform::Services::Set services = lv::platform::Services::installed();
        services.toast = m_previous;
        lv::platform::Services::install(services);
    }
    InstalledToast(const InstalledToast&) = delete;
    InstalledToast& operator=(const InstalledToast&) = delete;

private:
    lv::platform::Toast* m_previous = nullptr;
};

// Declared first in main(), so it goes last: once everything of main() is torn down in order, what is
// left of the end no longer counts against the bound a signal set for it.
class TornDownLast {
public:
    TornDownLast() = default;
    ~TornDownLast() { lv::platform::SavesInFlight::tornDown(); }
    TornDownLast(const TornDownLast&) = delete;
    TornDownLast& operator=(const TornDownLast&) = delete;
};

} // namespace

int main(int argc, char** argv)
{
    const TornDownLast tornDownLast;
    // Before anything is saved: a signal that ends the start-up lets a save under way finish first.
    lv::platform::TerminationSignals::endAfterSaves();
    QCoreApplication::setApplicationName(QStringLiteral(LORVAN_APP_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(LORVAN_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Lorvan"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("lorvan.com"));
    // Without a display only the headless simulation can run, and an event loop is all it needs.
    using lv::platform::DisplayProbe;
    const std::unique_ptr<QCoreApplication> app = DisplayProbe::openApplication(
        DisplayProbe::processEnvironment(argc, argv), DisplayProbe::systemChecks(),
        [&argc, argv](DisplayProbe::Outcome outcome) -> std::unique_ptr<QCoreApplication> {
            if (outcome == DisplayProbe::Outcome::None)
                return std::make_unique<QCoreApplication>(argc, argv);
            return std::make_unique<QApplication>(argc, argv);
        });
    const bool withDisplay = qobject_cast<const QApplication*>(app.get()) != nullptr;
    if (withDisplay) {
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Lorvan Tablet"));
        QGuiApplication::setDesktopFileName(QStringLiteral(LORVAN_APP_ID));
    }

    QCommandLineParser arguments;
    arguments.addHelpOption();
    arguments.addVersionOption();
    const QCommandLineOption simulateOption(QStringLiteral("simulate"),
                                            QStringLiteral("Attach a simulated tablet of the listed model MODEL; "
                                                           "without a display it runs headless and logs its events."),
                                            QStringLiteral("MODEL"));
    const QCommandLineOption simulateForOption(QStringLiteral("simulate-for"),
                                               QStringLiteral("With --simulate: once the tablet is connected, "
                                                              "play for SECONDS seconds, end the round and quit."),
                                               QStringLiteral("SECONDS"));
    const QCommandLineOption autostartOption(
        QStringLiteral("autostart"),
        QStringLiteral("Started with the desktop session: drive the tablet with the window hidden."));
    arguments.addOption(simulateOption);
    arguments.addOption(simulateForOption);
    arguments.addOption(autostartOption);
    arguments.process(*app);

    const bool simulate = arguments.isSet(simulateOption);
    if (!withDisplay && !simulate) {
        std::fputs(noDisplayMessage, stderr);
        return noDisplayStatus;
    }
    std::optional<double> simulateFor;
    if (arguments.isSet(simulateForOption)) {
        simulateFor = secondsArgument(arguments.value(simulateForOption));
        if (!simulate || !simulateFor) {
            std::fputs(LORVAN_APP_NAME ": --simulate-for takes a positive number of seconds and needs --simulate\n",
                       stderr);
            return badArgumentsStatus;
        }
    }

    // The interface language is settled before anything shows a text, Qt's own texts included (the root
    // page asks for it again first thing when it loads): a first start takes the session's.
    const auto settleLanguage = [] { MLanguageManager::shareInstance(); };
    // One copy per session drives the tablets; a later launch shows the running copy's window. The
    // simulation runs beside it.
    std::unique_ptr<lv::platform::DBusSingleInstance> singleInstance;
    std::unique_ptr<lv::platform::QtTrayIcon> tray;
    std::unique_ptr<AppDelegate> delegate;
    if (withDisplay) {
        singleInstance = std::make_unique<lv::platform::DBusSingleInstance>();
        tray = std::make_unique<lv::platform::QtTrayIcon>(lv::Bundle::main().root()
                                                          + QStringLiteral("/images/AppIcon.svg"));
        // exit(), not quit(): quit() asks the windows first, and the main window only hides.
        delegate = std::make_unique<AppDelegate>(*singleInstance, *tray, [] { QCoreApplication::exit(0); });
        if (!simulate) {
            if (const std::optional<int> status = delegate->claimSession())
                return *status;
        }
        QGuiApplication::setQuitOnLastWindowClosed(delegate->applicationShouldTerminateAfterLastWindowClosed());
    }
    // Only the copy that drives the tablets reaches the machine: a later launch has shown the running
    // copy's window and left above, before making any virtual input device.
    using lv::platform::LinuxPlatform;
    const LinuxPlatform::Mode mode = !withDisplay ? LinuxPlatform::Mode::HeadlessSimulation
                                   : simulate     ? LinuxPlatform::Mode::Simulation
                                                  : LinuxPlatform::Mode::Desktop;
    LinuxPlatform platform(lv::Bundle::main().root(), mode);
    // Qt's own texts (the file dialog, the standard buttons) follow the interface language from here on; asking
    // for the language manager settles the language.
    const ToolkitLanguage toolkitLanguage(lv::platform::Services::toolkitTranslations(),
                                          MLanguageManager::shareInstance().handler);
    // On the desktop toasts show in their own window; without a display they stay in the log.
    std::unique_ptr<MEventHud> hud;
    std::optional<InstalledToast> installedHud;
    if (withDisplay) {
        hud = std::make_unique<MEventHud>(lv::platform::Services::scheduler());
        installedHud.emplace(*hud);
    }
    std::unique_ptr<TabletSimulation> simulation;
    if (simulate) {
        simulation = TabletSimulation::attach(arguments.value(simulateOption));
        if (!simulation)
            return badArgumentsStatus;
    }
    // The application is put together here: everything below gets the device link, the settings store
    // and the global settings it uses through its constructor. A first start writes the global defaults.
    MPrefGlobalSetting& global = MPrefGlobalSetting::shareInstance();
    // The skin the settings hold; the settings page switches it.
    MThemeManager::setupSharedTheme(global, lv::Bundle::main());
    MHIDManager& devices = MHIDManager::shareInstance();
    // Saves killed before their rename leave their files aside; each start clears the old ones of the files
    // this program writes, and nothing else.
    const lv::platform::SettingsPaths& paths = lv::platform::Services::settingsPaths();
    lv::platform::FileAside::removeStale(paths.prefFolder(), MPrefManager::prefFileNames(devices.supportDevices()));
    lv::platform::FileAside::removeStale(paths.configFolder(),
                                         {QString::fromLatin1(lv::platform::SettingsPaths::userDefaultsFileName)});
    // The store hands every parsed report to the input engine; the window's pages share the same store.
    MPrefManager::setSharedEventHandlerFactory(MEventHandler::factory(devices, global));
    MPrefManager& store = MPrefManager::shareInstance();

    FirstReportLog firstReportLog;
    DriverCore core(devices, store);
    // With a window, its root page starts the device link and follows the tablets; without one, the core
    // does.
    std::unique_ptr<MWindowController> windowController;
    if (withDisplay) {
        using lv::platform::Services;
        registerTabPages({.devices = devices,
                          .store = store,
                          .global = global,
                          .themes = *MThemeManager::sharedSource(),
                          .languages = MLanguageManager::shareInstance()});
        auto root = std::make_unique<MViewController>(
            devices, store, *MThemeManager::sharedSource(),
            MViewController::Platform{.scheduler = Services::scheduler(),
                                      .workspace = Services::workspace(),
                                      .dialogs = Services::dialogs(),
                                      .distributedNotifier = Services::distributedNotifier(),
                                      .userDefaults = Services::userDefaults(),
                                      .permissions = Services::permissions()},
            settleLanguage);
        root->devicesAnnounced = [&core] { core.followCurrentDevice(); };
        root->openFirmwareUpdaterBlock =
            firmwareUpdaterOpener(devices, MLanguageManager::shareInstance().handler, *MThemeManager::sharedSource(),
                                  FirmwareUpdaterWindow::Opening::ForBootLoader);
        root->applyTheme(*MThemeManager::shareInstance());
        windowController = std::make_unique<MWindowController>(*delegate, std::move(root));
        delegate->applicationDidFinishLaunching(arguments.isSet(autostartOption));
    } else {
        core.start();
    }
    if (simulation) {
        if (simulateFor)
            simulation->stopAfter(lv::platform::seconds(*simulateFor), [] { QCoreApplication::exit(0); });
        simulation->start();
    }
    // From here SIGTERM, SIGINT and SIGHUP end the event loop, so everything above is torn down in order,
    // within the bound of the end. Until here they end the program at once, though never in the middle of
    // a save: a start-up that waits on something (a pipe, a bus) still ends, and leaves no file
    // half-written. A signal that comes after this point and before the loop runs waits in the handler's
    // socket and ends the loop as soon as it starts.
    const lv::platform::TerminationSignals terminationSignals([](int number) {
        qCInfo(lvApp, "signal %d: quitting", number);
        QCoreApplication::exit(0);
    });
    if (terminationSignals.installed())
        qCInfo(lvApp, "started: SIGTERM, SIGINT and SIGHUP quit in order from here");
    const int status = app->exec();
    // A worker task still under way (a request to the tablet) reaches the device link, the simulated
    // tablet and the platform's services; none of them may go before it has finished.
    platform.stopWorkers();
    return status;
}
