#pragma once

#include "common/widgets/LVViewController.h"
#include "platform/Scheduler.h"
#include "shell/PageHost.h"

#include <functional>

class MHIDManager;
class MPrefManager;
class MThemeManager;

namespace lv {
class ThemeSource;
}

namespace lv::platform {
class Dialogs;
class DistributedNotifier;
class Permissions;
class UserDefaults;
class Workspace;
} // namespace lv::platform

// The main window's content. At load it settles the interface language, follows the device manager,
// asks earlier applications of the maker to quit, starts the device link and then shows the
// permission page (the tablets cannot be opened), the no-device page or the connected page, changing
// pages as tablets come and go. A tablet in update mode raises the window and shows an alert whose
// button opens the firmware updater.
class MViewController : public LVViewController {
    Q_OBJECT
public:
    // The services the root page uses; all outlive it.
    struct Platform {
        lv::platform::Scheduler& scheduler;
        lv::platform::Workspace& workspace;
        lv::platform::Dialogs& dialogs;
        lv::platform::DistributedNotifier& distributedNotifier;
        lv::platform::UserDefaults& userDefaults;
        lv::platform::Permissions& permissions;
    };

    // The user default holding the desktop-file ids of the earlier applications that are asked to
    // quit at start, a list of texts; none by default.
    static const QString kEarlierApplicationsKey;
    // Posted once to the session when one of them runs.
    static const QString kQuitFromNewDriverNotification;
    // Between asking earlier applications to quit and starting the device link.
    static constexpr lv::platform::Duration kQuitOldAppDelay = lv::platform::seconds(0.2);
    // Between starting the device link and choosing the first page.
    static constexpr lv::platform::Duration kEnterDelay = lv::platform::seconds(0.3);

    // `setupLanguage` fixes the interface language before the first page shows a text. The device
    // manager, the settings store and the theme source outlive the page.
    MViewController(MHIDManager& devices, MPrefManager& store, lv::ThemeSource& themes, Platform platform,
                    std::function<void()> setupLanguage, QWidget* parent = nullptr);

    void viewDidLoad() override;

    void setupHandlerAndManager();
    void setupLanguageManager();
    void setupHidManager();
    // True when an earlier application runs and was asked to quit.
    bool forceTerminateOldApp();
    void toUIControl();
    void enterToVC();
    void enterToPermissionVC();
    void enterToUnconnectVC();
    // No tablet to show: the no-device page, or the permission page when a listed tablet is plugged in
    // that the user may not open (on Linux the device nodes need the udev rule), since "no tablet" would
    // send the user looking for a cable fault.
    void enterToNoTabletVC();
    void enterToConnectVC();
    void recvCurDevicesChanged();
    void connectVCRefreshWhenDeviceChanged();
    // The boot-loader notice.
    void enterToUpdateVC();
    void open();

    // Paints the root page, and every page it shows, in this skin; each later skin change repaints them.
    void applyTheme(const MThemeManager& theme);

    LVViewController* curChildVC() const { return m_pages.curChildVC(); }
    bool openHidSuc() const { return m_openHidSuc; }

    // Called once device changes are announced and the first current device was read, which chooses
    // it without a change notice: whoever follows the current device takes it up from here.
    std::function<void()> devicesAnnounced;
    // Opens the firmware updater for the tablet in its boot loader, centred over `window` (the root
    // page's window) and without a close control. The shell cannot make the updater itself: the
    // application puts it in.
    std::function<void(QWidget& window)> openFirmwareUpdaterBlock;

private:
    MHIDManager& m_devices;
    MPrefManager& m_store;
    lv::ThemeSource& m_themes;
    Platform m_platform;
    std::function<void()> m_setupLanguage;
    PageHost m_pages{*this};
    bool m_openHidSuc = false;
    bool m_bootloaderObserved = false;
    bool m_themeObserved = false;
    bool m_alertShowing = false;
};
