/*
 * Draws the main window's settings and about tabs over simulated tablets. Window builds the main
 * window, registers factories for the settings and about pages with LVNibRegistry, plugs in a
 * simulated tablet and shows itself. Its destructor unplugs the tablet, unregisters the pages and
 * flushes deferred deletes. renderMaintenancePages draws the settings tab in every skin, plain and
 * with buttons under the pointer. In the first skin only, it also draws a wireless tablet's
 * settings after a pen rest, the import message and the about tab.
 */
#include "MaintenancePages.h"

#include "ScreenshotFiles.h"
#include "ShellPages.h"

#include "common/core/Bundle.h"
#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/WidgetTestSupport.h"
#include "device/MHIDManager.h"
#include "linux/QtDialogs.h"
#include "pages/maintenance/SettingsExportFile.h"
#include "pages/maintenance/tabs/MCommonAboutVC.h"
#include "pages/maintenance/tabs/MCommonSettingVC.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/FunctionType.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MContentVC.h"
#include "shell/MLanguageManager.h"
#include "shell/MViewController.h"
#include "shell/SkinNames.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedTablet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using lv::screenshots::kWindowSize;

namespace {

// The registry names the pages are built from; the destructor unregisters them by the same
// strings.
const QString kSettingsPage = QStringLiteral("MCommonSettingVC");
const QString kAboutPage = QStringLiteral("MCommonAboutVC");
// The rows of the settings and about tabs in the tab list.
constexpr MContentVC::IndexPath kSettingsRow{2, 0};
constexpr MContentVC::IndexPath kAboutRow{2, 1};

// Prints what did not show and returns false, so callers can return failed(...) directly.
bool failed(const char* what)
{
    std::fprintf(stderr, "lorvan-screenshots: %s did not show\n", what);
    return false;
}

// The main window over one simulated tablet, with the tab pages registered as the application registers them.
class Window {
public:
    // `settingsDialogs` answers the settings page's questions instead of the fake platform's.
    Window(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, MPrefGlobalSetting& global,
           const QString& vpID, lv::platform::Dialogs* settingsDialogs = nullptr)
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
        // The factories keep this, themes, global and settingsDialogs; all of them must outlive
        // the registration, which the destructor ends.
        LVNibRegistry::registerNib(kSettingsPage, [this, &themes, &global, settingsDialogs] {
            return std::make_unique<MCommonSettingVC>(
                m_devices, m_store, global, themes, m_languages,
                MCommonSettingVC::Platform{.dialogs = settingsDialogs ? *settingsDialogs : m_platform.dialogs(),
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
        // Theme, size and load come before the plug-in. Advancing the fake clock by kEnterDelay
        // lets work scheduled with that delay run before show().
        m_root.applyTheme(*themes.theme());
        m_root.setFixedSize(kWindowSize);
        m_root.viewDidLoad();
        m_tablet.plugIn();
        platform.scheduler().advance(MViewController::kEnterDelay);
        m_root.show();
    }
    ~Window()
    {
        // The unplug is processed while the pages are still registered and alive.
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
        // Null when the root has no content controller.
        auto* content = m_root.findChild<MContentVC*>();
        if (!content)
            return nullptr;
        content->didSelectItemAtIndexPath(row);
        // Flushing deferred deletes removes pages scheduled for deletion by the tab switch before
        // the current tab is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        return content->curTabVC();
    }
    // The pen rests on the test area for `seconds`: a hover, then touching reports at 150 a second.
    void restPenOnStabilityTest(QWidget& page, double seconds)
    {
        // Highlights the test button, when the page has one, as if the pen were over it.
        if (auto* target = page.findChild<LVButton*>(QStringLiteral("stabilityTestBtn")))
            target->setIsHighlighted(true);
        m_tablet.sendPenSample({.code = lv::ReportCode::Hover, .x = 100, .y = 100});
        m_platform.scheduler().runUntilIdle();
        const lv::platform::Duration start = m_platform.scheduler().now();
        // For example, 1.5 s gives 225 touches, each 1/150 s after the previous one; the last
        // lands at start + 1.5 s.
        const int touches = int(seconds * 150);
        for (int i = 1; i <= touches; ++i) {
            m_platform.scheduler().advanceTo(start + lv::platform::seconds(seconds * i / touches));
            m_tablet.sendPenSample({.code = lv::ReportCode::Touch, .x = 100, .y = 100, .pressure = 900});
            m_platform.scheduler().runUntilIdle();
        }
        QApplication::processEvents();
    }
    bool save(const QString& outDir, const QString& stem, QWidget* over = nullptr)
    {
        return saveBothScales(m_root, outDir, stem, over);
    }
    // The page with one button under the pointer and the next pressed there, as the user sees them.
    bool saveUnderThePointer(QWidget& page, const char* hoveredName, const char* pressedName, const QString& outDir,
                             const QString& stem)
    {
        auto* hovered = page.findChild<LVButton*>(QString::fromLatin1(hoveredName));
        auto* pressed = page.findChild<LVButton*>(QString::fromLatin1(pressedName));
        if (!hovered || !pressed)
            return failed("the buttons to point at");
        // The pointer is followed only in the active window.
        m_root.activateWindow();
        if (!QTest::qWaitForWindowActive(&m_root))
            return failed("the active main window");
        // Both buttons are entered and the second is held down; after the save they are released
        // and left in reverse order, so later pictures carry no pointer state.
        lv::test::enter(hovered);
        lv::test::enter(pressed);
        pressed->setDown(true);
        const bool saved = save(outDir, stem);
        pressed->setDown(false);
        lv::test::leave(pressed);
        lv::test::leave(hovered);
        return saved;
    }
    MPrefManager& store() { return m_store; }

private:
    // Members are built in declaration order. The root takes the devices, store and languages
    // built before it, and the tablet, built last, is looked up in the device manager by vpID,
    // whose result is dereferenced, so vpID must name a supported device.
    lv::platform::FakePlatform& m_platform;
    MHIDManager m_devices;
    MPrefManager m_store;
    MLanguageManager m_languages;
    MViewController m_root;
    SimulatedTablet m_tablet;
};

// The user picks one settings file to import; alerts are the desktop's own, drawn as it shows them.
class ImportDialogs final : public lv::platform::Dialogs {
public:
    // The open panel always answers with the file and the save panel is always cancelled. Alerts
    // go to the desktop's Qt dialogs, so the message box can be found among the top-level widgets
    // and drawn.
    explicit ImportDialogs(QString file) : m_file(std::move(file)) {}

    void showAlert(const Alert& alert, AlertCompletion completion) override
    {
        m_desktop.showAlert(alert, std::move(completion));
    }
    void showOpenPanel(const OpenPanel&, OpenPanelCompletion completion) override { completion(m_file); }
    void showSavePanel(const SavePanel&, SavePanelCompletion completion) override { completion(std::nullopt); }

private:
    QString m_file;
    lv::platform::QtDialogs m_desktop;
};

// The settings page after importing a file whose keys open a desktop entry downloaded beside it and
// an address of another kind: the message naming the first keys whose functions were cleared and
// counting the others.
constexpr std::size_t kClearedKeys = 5;

bool renderImportMessage(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, MPrefGlobalSetting& global,
                         const QString& outDir, const QString& language)
{
    // The temporary folder and everything written into it are removed when this function returns.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("KT202.lorvan"));
    ImportDialogs dialogs(file);
    Window window(platform, themes, global, QStringLiteral("65520-514"), &dialogs);
    MContentTabVC* page = window.openTab(kSettingsRow);
    if (!page || !window.store().mPrefHandler())
        return failed("the settings tab");
    // This document is edited and exported; `before` is kept to be saved back at the end.
    const std::shared_ptr<MPrefHandler> document = lv::deepCopy(window.store().mPrefHandler());
    if (!document->tablet_kjj_pref || !document->pen_kjj_pref || !document->modelName)
        return failed("the express keys and pen buttons");
    // The pictures drawn after this one show the model's own settings, not what the import left.
    const std::shared_ptr<MPrefHandler> before = lv::deepCopy(window.store().mPrefHandler());
    auto opening = [](const QString& target) {
        auto key = std::make_shared<MPrefKJJKeyModel>();
        key->mType = lv::FunctionType::Open;
        key->mName = QStringLiteral("Calculator");
        key->appPath = target;
        return key;
    };
    // More keys than the message names: it names a few and counts the others.
    std::vector<std::shared_ptr<MPrefKJJKeyModel>>& keys = *document->tablet_kjj_pref->mKJJs->front()->keyModels;
    // Clears at most five keys; for example, a model with 8 keys has its first 5 set to open the
    // desktop entry in the folder, while one with 3 has all three set.
    for (std::size_t k = 0; k < std::min<std::size_t>(keys.size(), kClearedKeys); ++k)
        keys[k] = opening(folder.filePath(QStringLiteral("Calculator.desktop")));
    // The pen's up key opens an smb address, the address of another kind.
    document->pen_kjj_pref->mKJJs->front()->upKey = opening(QStringLiteral("smb://server/share/tool.desktop"));
    if (!lv::SettingsExportFile::write(file, *document, global))
        return failed("the settings file to import");
    auto* importButton = page->findChild<QAbstractButton*>(QStringLiteral("importButton"));
    if (!importButton)
        return failed("the import button");
    importButton->click();
    QApplication::processEvents();
    QMessageBox* alert = nullptr;
    // Keeps the last visible message box among the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            alert = box;
    }
    if (!alert)
        return failed("the import message");
    // The window is drawn with the alert over it.
    const bool saved = window.save(outDir, "settings-import-cleared-" + language, alert);
    // Closes the alert before the settings are restored.
    alert->done(QMessageBox::Ok);
    QApplication::processEvents();
    // Writes the copy taken before the import back under the model's name.
    window.store().savePrefWithHandler(before, *before->modelName);
    return saved;
}

} // namespace

bool renderMaintenancePages(lv::platform::FakePlatform& platform, lv::ThemeSource& themes, MPrefGlobalSetting& global,
                            const QString& outDir, const QString& skin, const QString& language)
{
    {
        // Each Window lives in its own scope, so it is torn down and its pages unregistered before
        // the next one registers the same names.
        Window window(platform, themes, global, QStringLiteral("65520-514"));
        MContentTabVC* page = window.openTab(kSettingsRow);
        if (!page)
            return failed("the settings tab");
        if (!window.save(outDir, "settings-" + skin + '-' + language)
            || !window.saveUnderThePointer(*page, "exportButton", "importButton", outDir,
                                           "settings-pointed-" + skin + '-' + language))
            return false;
    }
    // Everything below is drawn only in the first skin.
    if (skin != QLatin1String(lv::kSkinNames[0]))
        return true;
    {
        Window window(platform, themes, global, QStringLiteral("65520-544"));
        MContentTabVC* page = window.openTab(kSettingsRow);
        if (!page)
            return failed("the settings tab of a wireless tablet");
        // A 1.5 s pen rest on the stability test of a wireless tablet.
        window.restPenOnStabilityTest(*page, 1.5);
        if (!window.save(outDir, "settings-wireless-" + language))
            return false;
    }
    if (!renderImportMessage(platform, themes, global, outDir, language))
        return false;
    // Torn down when the function returns, after its picture has been saved.
    Window window(platform, themes, global, QStringLiteral("65520-514"));
    if (!window.openTab(kAboutRow))
        return failed("the about tab");
    return window.save(outDir, "about-" + language);
}
