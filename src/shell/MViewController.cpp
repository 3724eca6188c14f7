/*
 * Drives the root page from load to the page it shows. viewDidLoad sets up the language and the
 * device observers, and may ask earlier applications to quit and wait kQuitOldAppDelay.
 * toUIControl then starts the device link and, after kEnterDelay, enterToVC chooses the connected,
 * no-device or permission page through m_pages. After that, the manager's device-change block
 * chooses the page again or refreshes the connected page in place. A boot-loader notice raises the
 * window and shows one alert at a time; its first button hands the window to
 * openFirmwareUpdaterBlock. Each deferred callback holds a QPointer and does nothing once the
 * controller is gone.
 */
#include "shell/MViewController.h"

#include "common/core/LVLocalizedString.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "platform/Dialogs.h"
#include "platform/DistributedNotifier.h"
#include "platform/Permissions.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"
#include "shell/MConnectVC.h"
#include "shell/MPermissionsVC.h"
#include "shell/MUnconnectVC.h"
#include "shell/PageSkin.h"
#include "shell/ShellLog.h"
#include "shell/ThemeSource.h"
#include "shell/WindowFront.h"

#include <QApplication>
#include <QPointer>

const QString MViewController::kEarlierApplicationsKey = QStringLiteral("LVEarlierApplicationIDs");
const QString MViewController::kQuitFromNewDriverNotification = QStringLiteral("LVCFGQuitFromNewDriverDNotification");

namespace {

// The firmware updater's window carries its controller's name.
bool updaterWindowShowing()
{
    // Only visible top-level widgets count, so a hidden updater window does not block a new alert.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->isVisible() && window->objectName() == QStringLiteral("MCommonFirmwareUpgradeWC");
    });
}

} // namespace

MViewController::MViewController(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, Platform platform,
                                 std::function<void()> setupLanguage, QWidget* parent)
    : LVViewController(parent)
    , m_devices(devices)
    , m_store(store)
    , m_themes(themes)
    , m_platform(platform)
    , m_setupLanguage(std::move(setupLanguage))
{
}

// The page is painted at once on every call, but m_themeObserved lets only the first call register
// the observer. Later calls only repaint, and each skin change repaints once.
void MViewController::applyTheme(const MThemeManager& theme)
{
    lv::applyPageSkin(*this, theme);
    if (m_themeObserved)
        return;
    m_themeObserved = true;
    lv::observeThemeChanges(
        this, [this](const std::shared_ptr<const MThemeManager>& changed) { lv::applyPageSkin(*this, *changed); });
}

void MViewController::viewDidLoad()
{
    // The language and the device observers are set up before the device link starts, so the first
    // page's texts and the first device change both find them in place.
    LVViewController::viewDidLoad();
    setupHandlerAndManager();
    // When an earlier application was asked to quit, it gets 0.2 s before the device link starts;
    // otherwise the link starts at once.
    if (forceTerminateOldApp()) {
        m_platform.scheduler.mainQueue().asyncAfter(kQuitOldAppDelay, [self = QPointer(this)] {
            if (self)
                self->toUIControl();
        });
    } else {
        toUIControl();
    }
}

void MViewController::setupHandlerAndManager()
{
    setupLanguageManager();
    setupHidManager();
}

void MViewController::setupLanguageManager()
{
    if (m_setupLanguage)
        m_setupLanguage();
}

void MViewController::setupHidManager()
{
    // The permission page's callback calls this again, and the guard keeps that from adding a
    // second boot-loader observer. The device-change block, by contrast, is set on every call.
    if (!m_bootloaderObserved) {
        m_bootloaderObserved = true;
        MHIDEventBridge::addRecvTabletBootlaoderNotiWithObserver(this,
                                                                 [this](const LVNotification&) { enterToUpdateVC(); });
    }
    m_devices.setCurDevicesChangedBlock([self = QPointer(this)] {
        if (self)
            self->recvCurDevicesChanged();
    });
}

bool MViewController::forceTerminateOldApp()
{
    // With no earlier applications listed, nothing is posted and the start is not delayed.
    const QStringList earlier = m_platform.userDefaults.value(kEarlierApplicationsKey).toStringList();
    if (earlier.isEmpty())
        return false;
    // The notice is posted at the first listed application found running, then the search stops:
    // with two listed applications running there is still one post.
    for (const lv::platform::RunningApplication& application : m_platform.workspace.runningApplications()) {
        if (!earlier.contains(application.bundleIdentifier))
            continue;
        qCInfo(lvShell, "%s runs: asking the earlier applications to quit", qPrintable(application.bundleIdentifier));
        m_platform.distributedNotifier.post(kQuitFromNewDriverNotification, {}, {});
        return true;
    }
    return false;
}

void MViewController::toUIControl()
{
    // The result stays readable through openHidSuc(). A failure shows the permission page, whose
    // granted callback sets up the observers and calls this again.
    m_openHidSuc = m_devices.startWorking();
    if (!m_openHidSuc) {
        enterToPermissionVC();
        return;
    }
    m_platform.scheduler.mainQueue().asyncAfter(kEnterDelay, [self = QPointer(this)] {
        if (self)
            self->enterToVC();
    });
}

void MViewController::enterToVC()
{
    // Device changes are turned on before the current device is read, and devicesAnnounced runs
    // before the page is chosen, whether or not a tablet is connected.
    m_devices.setNeedDevicesChanged(true);
    const bool connected = m_devices.curDevice() != nullptr;
    if (devicesAnnounced)
        devicesAnnounced();
    if (connected)
        enterToConnectVC();
    else
        enterToNoTabletVC();
}

void MViewController::enterToPermissionVC()
{
    // The callback is attached before the old page leaves. A refusal does nothing, so the
    // permission page stays showing.
    m_pages.change(new MPermissionsVC(m_devices), [this](MPermissionsVC& page) {
        page.permissionsCheckResult = [self = QPointer(this)](bool granted) {
            if (!self || !granted)
                return;
            self->setupHidManager();
            self->toUIControl();
        };
    });
}

void MViewController::enterToUnconnectVC() { m_pages.change(new MUnconnectVC); }

void MViewController::enterToNoTabletVC()
{
    const lv::platform::TabletAccess access = m_platform.permissions.tabletAccess();
    // Only PresentButNotAccessible leads to the permission page; every other access value shows
    // the no-device page.
    if (access.access != lv::platform::DeviceAccess::PresentButNotAccessible) {
        enterToUnconnectVC();
        return;
    }
    qCInfo(lvShell, "a tablet is plugged in but %zu of its nodes cannot be opened: showing the permission page",
           access.inaccessibleNodes.size());
    enterToPermissionVC();
}

void MViewController::enterToConnectVC() { m_pages.change(new MConnectVC(m_devices, m_store, m_themes)); }

void MViewController::recvCurDevicesChanged()
{
    // An empty device list shows the no-device page. A connected page already showing is refreshed
    // rather than rebuilt, because each change through m_pages makes a new page.
    if (m_devices.connect_devices().empty())
        enterToNoTabletVC();
    else if (m_pages.current<MConnectVC>())
        connectVCRefreshWhenDeviceChanged();
    else
        enterToConnectVC();
}

void MViewController::connectVCRefreshWhenDeviceChanged()
{
    if (auto* connected = m_pages.current<MConnectVC>())
        connected->refreshCurDevice();
}

void MViewController::enterToUpdateVC()
{
    // Together with m_alertShowing, this check makes a repeated boot-loader notice give neither a
    // second alert nor an alert over an open updater.
    if (updaterWindowShowing()) {
        qCInfo(lvShell, "a tablet is in update mode; the updater window is open already");
        return;
    }
    if (m_alertShowing) {
        qCInfo(lvShell, "a tablet is in update mode; the alert about it is showing already");
        return;
    }
    // The flag is cleared in the callback for any button, but only button 0, the single confirm
    // button, opens the updater.
    m_alertShowing = true;
    // An alert over a hidden window would go unseen.
    lv::bringToFront(*window());
    const lv::platform::Dialogs::Alert alert{
        .message = LVLocalizedString(QStringLiteral("当前设备处于更新模式,需要进行更新才能正常使用。")),
        .buttons = {LVLocalizedString(QStringLiteral("确定"))},
        .window = this,
    };
    m_platform.dialogs.showAlert(alert, [self = QPointer(this)](int button, const QString&) {
        if (!self)
            return;
        self->m_alertShowing = false;
        if (button == 0)
            self->open();
    });
}

void MViewController::open()
{
    // Both the current device and the injected updater are needed; lacking either, only a log line
    // is written.
    if (!m_devices.curDevice()) {
        qCInfo(lvShell, "no current tablet: the firmware updater does not open");
        return;
    }
    if (!openFirmwareUpdaterBlock) {
        qCWarning(lvShell, "no firmware updater was put in: the updater does not open");
        return;
    }
    openFirmwareUpdaterBlock(*window());
}
