#include "MaintenancePages.h"

#include "ScreenshotFiles.h"
#include "ShellPages.h"

#include "common/core/Bundle.h"
#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVButton.h"
#include "device/MHIDManager.h"
#include "pages/maintenance/tabs/MCommonAboutVC.h"
#include "pages/maintenance/tabs/MCommonSettingVC.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefManager.h"
#include "shell/MContentVC.h"
#include "shell/MLanguageManager.h"
#include "shell/MViewController.h"
#include "shell/SkinNames.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedTablet.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using lv::screenshots::kWindowSize;

namespace {

const QString kSettingsPage = QStringLiteral("MCommonSettingVC");
const QString kAboutPage = QStringLiteral("MCommonAboutVC");
// The rows of the settings and about tabs in the tab list.
constexpr MContentVC::IndexPath kSettingsRow{2, 0};
constexpr MContentVC::IndexPath kAboutRow{2, 1};

// The main window over one simulated tablet, with the tab pages registered as the application registers them.
class Window {
public:
    Window(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, MPrefGlobalSetting& global,
           const QString& vpID)
        : m_platform(platform)
        , m_languages(platform.userDefaults(), platform.systemLanguages(), lv::Bundle::main())
        , m_root(m_devices, m_store, themes,
                 {.scheduler = platform.scheduler(),
                  .workspace = platform.workspace(),
                  .dialogs = platform.dialogs(),
                  .distributedNotifier = platform.distributedNotifier(),
                  .userDefaults = platform.userDefaults(),
                  .permissions = platform.permissions()},
                 {})
        , m_tablet(platform.hid(), platform.scheduler().mainQueue(),
                   SimulatedTabletProfile::fromTemplate(*m_devices.supportDeviceWithVPID(vpID), 3))
    {
        LVNibRegistry::registerNib(kSettingsPage, [this, &themes, &global] {
            return std::make_unique<MCommonSettingVC>(
                m_devices, m_store, global, themes, m_languages,
                MCommonSettingVC::Platform{.dialogs = m_platform.dialogs(),
                                           .toast = m_platform.toast(),
                                           .clock = m_platform.scheduler().clock()});
        });
        LVNibRegistry::registerNib(kAboutPage, [this, &themes] {
            return std::make_unique<MCommonAboutVC>(
                m_devices, themes, m_languages, m_platform.workspace(),
                MCommonAboutVC::AppVersion{.shortVersion = QStringLiteral(LORVAN_VERSION),
                                           .build = QStringLiteral("1")},
                [](QWidget&) {});
        });
        m_root.applyTheme(*themes.theme());
        m_root.setFixedSize(kWindowSize);
        m_root.viewDidLoad();
        m_tablet.plugIn();
        platform.scheduler().advance(MViewController::kEnterDelay);
        m_root.show();
    }
    ~Window()
    {
        m_tablet.unplug();
        m_platform.scheduler().runUntilIdle();
        LVNibRegistry::unregisterNib(kSettingsPage);
        LVNibRegistry::unregisterNib(kAboutPage);
        // The pages that left follow the device manager and the store until they are deleted: before those go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the tab of the row; its page, none when the connected page did not show.
    MContentTabVC* openTab(MContentVC::IndexPath row)
    {
        auto* content = m_root.findChild<MContentVC*>();
        if (!content)
            return nullptr;
        content->didSelectItemAtIndexPath(row);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return content->curTabVC();
    }
    // The pen rests on the test area for `seconds`: a hover, then touching reports at 150 a second.
    void restPenOnStabilityTest(QWidget& page, double seconds)
    {
        if (auto* target = page.findChild<LVButton*>(QStringLiteral("stabilityTestBtn")))
            target->setIsHighlighted(true);
        m_tablet.sendPenSample({.code = lv::ReportCode::Hover, .x = 100, .y = 100});
        m_platform.scheduler().runUntilIdle();
        const lv::platform::Duration start = m_platform.scheduler().now();
        const int touches = int(seconds * 150);
        for (int i = 1; i <= touches; ++i) {
            m_platform.scheduler().advanceTo(start + lv::platform::seconds(seconds * i / touches));
            m_tablet.sendPenSample({.code = lv::ReportCode::Touch, .x = 100, .y = 100, .pressure = 900});
            m_platform.scheduler().runUntilIdle();
        }
        QApplication::processEvents();
    }
    bool save(const QString& outDir, const QString& stem) { return saveBothScales(m_root, outDir, stem); }

private:
    lv::platform::FakePlatform& m_platform;
    MHIDManager m_devices;
    MPrefManager m_store;
    MLanguageManager m_languages;
    MViewController m_root;
    SimulatedTablet m_tablet;
};

bool failed(const char* what)
{
    std::fprintf(stderr, "lorvan-screenshots: %s did not show\n", what);
    return false;
}

} // namespace

bool renderMaintenancePages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, MPrefGlobalSetting& global,
                            const QString& outDir, const QString& skin, const QString& language)
{
    {
        Window window(platform, themes, global, QStringLiteral("65520-514"));
        if (!window.openTab(kSettingsRow))
            return failed("the settings tab");
        if (!window.save(outDir, "settings-" + skin + '-' + language))
            return false;
    }
    if (skin != QLatin1String(lv::kSkinNames[0]))
        return true;
    {
        Window window(platform, themes, global, QStringLiteral("65520-544"));
        MContentTabVC* page = window.openTab(kSettingsRow);
        if (!page)
            return failed("the settings tab of a wireless tablet");
        window.restPenOnStabilityTest(*page, 1.5);
        if (!window.save(outDir, "settings-wireless-" + language))
            return false;
    }
    Window window(platform, themes, global, QStringLiteral("65520-514"));
    if (!window.openTab(kAboutRow))
        return failed("the about tab");
    return window.save(outDir, "about-" + language);
}
