/*
 * Tests the firmware updater window as opened over a main window, driven through a fake platform
 * and simulated KT202 tablets. Each test builds the fixture, plugs tablets with plug(), opens the
 * updater with open(), and then acts through its buttons, its list, the Escape key or the
 * controller's status line. Virtual time runs only when settle() or advanceUntil() runs it, and
 * settle() also carries out deferred deletes. That makes the QPointer `window` turn null once the
 * updater has closed itself, which tests check with `!window`. Alerts, opened links, file panels,
 * HTTP requests and HID output are read back from the fake platform's records.
 */
#include "pages/maintenance/updater/FirmwareUpdaterWindow.h"

#include "common/core/Bundle.h"
#include "common/core/LVLanguageHandler.h"
#include "device/MHIDEventBridge.h"
#include "device/MHIDManager.h"
#include "pages/maintenance/MCommonFirmwareUpgradeWC.h"
#include "pages/maintenance/updater/OpenFirmwareUpdater.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefGlobalSetting.h"
#include "shell/ThemeSource.h"
#include "simulator/SimulatedFirmwareImage.h"
#include "simulator/SimulatedTablet.h"
#include "support/DialogWindow.h"
#include "support/Models.h"
#include "support/SkinPixels.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>
#include <string>

using lv::platform::seconds;
using lv::test::kVpIdKT202;
using Opening = FirmwareUpdaterWindow::Opening;
using Step = SimulatedBootLoader::Step;

namespace {

// The HTTP answers below are keyed on these exact URLs, so the updater must request them as
// written here or its requests find no answer.
const QUrl kList("https://update.lorvan.com/tablet/update.txt");
const QUrl kImageUrl("https://update.lorvan.com/tablet/KT202-CP3-P01-HV[None]-205.bin");
// Expected message of the question asked when the window is closed while packages are being sent;
// compared whole against the first alert.
const QString kCloseDuringFlash =
    QStringLiteral("固件正在更新。现在关闭窗口会中断更新，数位板会停留在更新模式，重新更新后才能使用。要关闭窗口吗？");
// Expected message of the question asked when a window opened for a tablet in its boot loader is
// closed.
const QString kCloseInBootLoader = QStringLiteral("数位板处于更新模式，更新固件后才能正常使用。要关闭更新窗口吗？");

// Two entries for the KT202 and one for another model; the first downloads kImageUrl.
const QByteArray kListBody = R"({"KT205":[{"title":"KT205 V1.00"}],
    "KT202":[{"title":"KT202 V2.05","downloadURL":")"
                           + kImageUrl.toEncoded() + R"(","info":"修复笔尖抖动","info_en":"Fixes a jittering pen tip"},
             {"title":"KT202 V2.01","info":"提高报告率","info_en":"A higher report rate"}]})";

// A payload of three packages whose bytes differ from package to package.
QByteArray payload()
{
    // 2 * 1025 + 300 = 2350 bytes, matching the three packages named above: two runs of 1025 bytes
    // and a last one of 300.
    QByteArray bytes(2 * 1025 + 300, '\0');
    // The i / 1025 term adds the run's index to each byte, so offsets alike in two runs still
    // differ. Byte 0 is 0, and byte 1025 is 1025 * 7 + 1 = 7176, kept as its low eight bits, 8,
    // where it would be 7 without the term.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 1025);
    return bytes;
}

// The updater opened over a main window, with the fakes of every service, a device manager of its own
// following its simulated tablets, and the language handler in simplified Chinese.
class FirmwareUpdaterWindowTest : public ::testing::Test {
protected:
    // Setup order matters. The language is loaded, the host details are set and both HTTP answers
    // are set before any window opens, so its first list request and labels find them.
    FirmwareUpdaterWindowTest()
    {
        // Simplified Chinese is the starting language, which is why most expected texts below are
        // in Chinese unless a test switches to English first.
        languages.loadUserLanguageWithSupprotModels(LVLanguageModel::modelsFromBundle(lv::Bundle::main()),
                                                    LVLanguageType::SimplifiedChinese);
        platform.hostInfo().setProcessorName(QStringLiteral("Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"));
        platform.hostInfo().setSystemVersion(QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
        platform.http().setAnswer(kList, {200, kListBody});
        platform.http().setAnswer(kImageUrl, {200, SimulatedFirmwareImage::make(payload())});
        // The device manager is started and told to follow arrivals and removals before any tablet
        // is plugged, so plug() can find the tablet as the current device.
        EXPECT_TRUE(devices.startWorking());
        devices.setNeedDevicesChanged(true);
        // open() centres the updater on this geometry, and the first test checks the centre
        // against it.
        mainWindow.setGeometry(100, 80, 960, 600);
        settle();
    }

    // The window is deleted first, while the tablets still exist. Deleting through an emptied
    // QPointer deletes null and does nothing. Destroying the tablets afterwards may queue work,
    // which settle() then runs.
    ~FirmwareUpdaterWindowTest() override
    {
        delete window.data();
        tablets.clear();
        settle();
    }

    // runningSystem 1 is the application firmware the tests expect back after an update; 0 puts
    // the tablet in its boot loader, as the ForBootLoader tests use it.
    SimulatedTablet& plug(std::uint8_t runningSystem = 1)
    {
        SimulatedTabletProfile profile =
            SimulatedTabletProfile::fromTemplate(*devices.supportDeviceWithVPID(kVpIdKT202), 3);
        profile.runningSystem = runningSystem;
        tablets.push_back(std::make_unique<SimulatedTablet>(platform.hid(), platform.scheduler().mainQueue(), profile));
        tablets.back()->plugIn();
        // Settling lets the device manager see the arrival, so a window opened next shows this
        // tablet.
        settle();
        return *tablets.back();
    }

    // The QPointer becomes null by itself when the updater deletes itself, which is how tests tell
    // that it closed. A second open() replaces the pointer without deleting the earlier window.
    void open(Opening opening = Opening::ByUser)
    {
        window = openFirmwareUpdater(
            {devices, languages, platform.dialogs(), platform.workspace(), platform.hostInfo(), themes}, mainWindow,
            opening);
        settle();
    }

    // Runs what is due now and deletes the windows that closed.
    void settle()
    {
        // Only due work runs here; no virtual time passes, so delayed HTTP answers and timers wait
        // for advanceUntil or advance.
        platform.scheduler().runUntilIdle();
        // Windows that called deleteLater are deleted here, not by runUntilIdle, which is why
        // `window` is checked after settle().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Lets virtual time pass in small steps until `done` holds, at most `limit` seconds.
    void advanceUntil(const std::function<bool()>& done, double limit = 30)
    {
        // done() is checked before each 0.05 s step, so a condition already met lets no time pass.
        // With the default 30 s that is about 600 steps at most. The loop ends quietly when the
        // limit is reached, so callers assert on the condition afterwards. A condition that never
        // holds, as [] { return false; }, just lets the whole limit pass.
        for (double passed = 0; passed < limit && !done(); passed += 0.05)
            platform.scheduler().advance(seconds(0.05));
        settle();
    }

    // Labels are found by object name across the whole window, including the rows' own widgets.
    QString text(const char* label) const { return window->findChild<QLabel*>(QString::fromLatin1(label))->text(); }
    QAbstractButton* button(const char* name) const
    {
        return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // The list of firmware entries has the object name "tableview".
    QListWidget* list() const { return window->findChild<QListWidget*>(QStringLiteral("tableview")); }
    QColor titleColor(int row) const
    {
        // Each row is a widget set on its item, and its title is the label named "tf" inside it.
        const auto* title = list()->itemWidget(list()->item(row))->findChild<QLabel*>(QStringLiteral("tf"));
        return title->palette().color(QPalette::WindowText);
    }
    QColor statusColor() const
    {
        return window->findChild<QLabel*>(QStringLiteral("upgradeStatusLab"))->palette().color(QPalette::WindowText);
    }
    // Records a failure if the four buttons are partly on and partly off, or if the list's state
    // differs from theirs. In a mixed state it returns false.
    bool controlsEnabled() const
    {
        const bool buttons = button("onlineUpgradeBtn")->isEnabled() && button("selectUpgradeBtn")->isEnabled()
                          && button("firmwareUpgradeBtn")->isEnabled() && button("firmwareDownloadBtn")->isEnabled();
        const bool none = !button("onlineUpgradeBtn")->isEnabled() && !button("selectUpgradeBtn")->isEnabled()
                       && !button("firmwareUpgradeBtn")->isEnabled() && !button("firmwareDownloadBtn")->isEnabled();
        EXPECT_TRUE(buttons || none) << "the four buttons are on or off together";
        EXPECT_EQ(list()->isEnabled(), buttons);
        return buttons;
    }
    // The fake keeps every alert shown, answered or not, so the count grows across a test; see the
    // second-update test, which expects one more each round.
    const std::vector<lv::platform::Dialogs::Alert>& alerts() { return platform.dialogs().alerts(); }
    void pressEscape()
    {
        // The key press goes straight to the window rather than through focus, so it tests the
        // window's own Escape handling.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &escape);
        settle();
    }

    lv::platform::FakePlatform platform;
    MHIDManager devices;
    LVLanguageHandler languages{platform.userDefaults(), platform.systemLanguages()};
    MPrefGlobalSetting global;
    lv::ThemeSource themes{global, lv::Bundle::main()};
    QWidget mainWindow;
    std::vector<std::unique_ptr<SimulatedTablet>> tablets;
    QPointer<FirmwareUpdaterWindow> window;
};

TEST_F(FirmwareUpdaterWindowTest, OpensModalOverTheWindowWithWhatIsKnownOfTheTabletAndTheComputer)
{
    // English is chosen before opening, so the labels are built in English from the start. Their
    // colon stays the fullwidth U+FF1A, as the expected strings show.
    languages.setUserLanguage(QStringLiteral("en"));
    plug();
    open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), "MCommonFirmwareUpgradeWC");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(window->windowTitle(), "Firmware Update");
    // The updater is centred on the main window it opened over, whose geometry the constructor
    // set.
    EXPECT_EQ(window->geometry().center(), mainWindow.geometry().center());

    EXPECT_EQ(text("deviceNameLab"), QStringLiteral("Product\uFF1AKT202"));
    EXPECT_EQ(text("devicePaNameLab"), QStringLiteral("Device\uFF1AKT202"));
    EXPECT_EQ(text("deviceVersionLab"), QStringLiteral("Hardware version\uFF1A2.00"));
    EXPECT_EQ(text("fimwareVersionLab"), QStringLiteral("Firmware version\uFF1A1.05"));
    EXPECT_EQ(text("fimwareTypeLab"), QStringLiteral("Firmware type\uFF1ACP3(3)"));
    EXPECT_EQ(text("penTypeLab"), QStringLiteral("Pen type\uFF1AP01(1)"));
    EXPECT_EQ(text("macCpuTypeLab"), QStringLiteral("Processor\uFF1AIntel(R) Core(TM) i5-8250U CPU @ 1.60GHz"));
    EXPECT_EQ(text("macSystemLab"), QStringLiteral("System\uFF1ADebian GNU/Linux 12 (bookworm)"));
    // No pen report has arrived yet, so every readout starts at 0.
    EXPECT_EQ(text("XLab"), "X:0");
    EXPECT_EQ(text("YLab"), "Y:0");
    EXPECT_EQ(text("tiltXLab"), "TiltX:0");
    EXPECT_EQ(text("tiltYLab"), "TiltY:0");
    EXPECT_EQ(text("pressureLab"), "Pressure:0");
}

// The window, its list, its buttons and its texts as "#rrggbb": background, list rows, button face, text.
struct WindowLook {
    // Colours are compared as QColor::name() strings so that a mismatch prints readably through
    // PrintTo below.
    QString window, rows, buttons, text;
    bool operator==(const WindowLook&) const = default;
};

// gtest calls this to print a WindowLook in a failed EXPECT_EQ.
void PrintTo(const WindowLook& look, std::ostream* out)
{
    *out << "{window " << look.window.toStdString() << ", rows " << look.rows.toStdString() << ", buttons "
         << look.buttons.toStdString() << ", text " << look.text.toStdString() << "}";
}

TEST_F(FirmwareUpdaterWindowTest, TheWindowWearsTheSkinAndFollowsAChangeMadeWhileItIsOpen)
{
    plug();
    open();
    ASSERT_TRUE(window);
    const auto look = [this] {
        return WindowLook{
            window->palette().color(QPalette::Window).name(), list()->palette().color(QPalette::Base).name(),
            button("onlineUpgradeBtn")->palette().color(QPalette::Button).name(),
            window->findChild<QLabel*>(QStringLiteral("deviceNameLab"))->palette().color(QPalette::WindowText).name()};
    };
    // No skin was switched in this test, so this is the look the window has on opening.
    EXPECT_EQ(look(), (WindowLook{"#2b2e33", "#363a40", "#363a40", "#e6e8eb"})) << "the gray skin";

    global.skinIndex = 2;
    // The skin is switched while the window stays open; the look is read again with no reopen and
    // no settle, so the window follows the change at once.
    themes.switchThemeWithType(2);
    EXPECT_EQ(look(), (WindowLook{"#eaf2fc", "#d6e5f8", "#d6e5f8", "#102a4c"})) << "the blue skin";
    EXPECT_NE(button("onlineUpgradeBtn")->palette().color(QPalette::Disabled, QPalette::ButtonText),
              button("onlineUpgradeBtn")->palette().color(QPalette::Active, QPalette::ButtonText))
        << "a disabled button shows its title faded";
}

// Each text of the window reads on what it is drawn on (WCAG's 4.5:1) in every skin, switched while the window is
// open: the chosen row of the list (over its whole height) and the others, the buttons and the status line, while the
// list has the focus, as it has from a click, while it has not, and during a flash, which turns the controls off.
TEST_F(FirmwareUpdaterWindowTest, EveryTextReadsInEverySkinBeforeAndDuringAFlash)
{
    // The order of these values must match the names array below, which is indexed by int(state).
    enum class State { ListFocused, FocusElsewhere, Flashing };
    languages.setUserLanguage(QStringLiteral("en"));
    plug();
    open();
    ASSERT_EQ(list()->count(), 2);
    // The window must be active for focus to land on the list when a row is clicked; the click
    // state depends on it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    MCommonFirmwareUpgradeWC* controller = window->controller();
    const auto row = [this](int index) { return list()->itemWidget(list()->item(index)); };
    // Each skin is switched with the window open, and all three states run in each skin.
    for (const std::int64_t skin : {1, 2, 0}) {
        global.skinIndex = skin;
        themes.switchThemeWithType(skin);
        for (const State state : {State::ListFocused, State::FocusElsewhere, State::Flashing}) {
            const char* const names[] = {"the list focused", "the focus elsewhere", "flashing"};
            SCOPED_TRACE("skin " + std::to_string(skin) + ", " + names[int(state)]);
            // A status with false means progress, which turns the controls off; true means an
            // error, which turns them back on. That is how the test enters and leaves the flashing
            // state.
            if (state == State::Flashing)
                controller->updateShowStatusLab(QStringLiteral("正在下载固件"), false);
            else
                controller->updateShowStatusLab(QStringLiteral("下载失败"), true);
            settle();
            ASSERT_EQ(controlsEnabled(), state != State::Flashing);
            if (state == State::ListFocused) {
                // The click on row 1 chooses it. It stays chosen through the later states of the
                // same skin, which the next assertion relies on.
                QTest::mouseClick(row(1), Qt::LeftButton);
                ASSERT_TRUE(list()->hasFocus()) << "a click gives the list the focus";
            } else if (state == State::FocusElsewhere) {
                list()->clearFocus();
            }
            ASSERT_EQ(list()->currentRow(), 1);
            const QImage shown = lv::test::picture(*window);

            // Text contrast is measured line by line over the chosen row's whole height, then the
            // row's background is checked to differ from the list's base so the selection shows.
            const QRect chosenRow = lv::test::pixelsOf(*row(1), *window);
            EXPECT_GE(lv::test::leastContrastOverLines(shown, chosenRow), lv::kReadableContrast) << "the chosen row";
            const lv::test::TextLook chosen = lv::test::textLook(shown, chosenRow);
            EXPECT_NE(chosen.background, list()->palette().color(QPalette::Active, QPalette::Base))
                << "the chosen row shows on the selection";
            const QRect otherRow = lv::test::pixelsOf(*row(0), *window);
            EXPECT_GE(lv::test::leastContrastOverLines(shown, otherRow), lv::kReadableContrast) << "a row not chosen";
            // The chosen row and an unchosen row must look different in every state, the flashing
            // one included.
            EXPECT_NE(chosen.background, lv::test::textLook(shown, otherRow).background);
            EXPECT_GE(lv::test::buttonTitleLook(shown, *button("onlineUpgradeBtn"), *window).contrast,
                      lv::kReadableContrast)
                << "a button's title";
            const auto* status = window->findChild<QWidget*>(QStringLiteral("upgradeStatusLab"));
            EXPECT_GE(lv::test::textLook(shown, lv::test::pixelsOf(*status, *window)).contrast, lv::kReadableContrast)
                << "the status line";
        }
    }
}

TEST_F(FirmwareUpdaterWindowTest, WithoutATabletOrAComputerThatSaysItsNameTheLabelsShowDashes)
{
    // Empty host details and no plugged tablet make each label fall back to a dash after its
    // fullwidth colon.
    platform.hostInfo().setProcessorName({});
    platform.hostInfo().setSystemVersion({});
    open();
    EXPECT_EQ(text("deviceNameLab"), QStringLiteral("产品\uFF1A-"));
    EXPECT_EQ(text("fimwareTypeLab"), QStringLiteral("固件类型\uFF1A-"));
    EXPECT_EQ(text("penTypeLab"), QStringLiteral("笔类型\uFF1A-"));
    EXPECT_EQ(text("macCpuTypeLab"), QStringLiteral("芯片类型\uFF1A-"));
    EXPECT_EQ(text("macSystemLab"), QStringLiteral("系统版本\uFF1A-"));
}

TEST_F(FirmwareUpdaterWindowTest, TheReadoutFollowsEveryReportOfThePen)
{
    SimulatedTablet& tablet = plug();
    open();
    // This report goes through the simulated HID path, so settle() must run before the labels
    // change.
    tablet.sendPenSample(
        {.code = lv::ReportCode::Touch, .x = 12345, .y = 678, .pressure = 4095, .tiltX = 30, .tiltY = 200});
    settle();
    EXPECT_EQ(text("XLab"), "X:12345");
    EXPECT_EQ(text("YLab"), "Y:678");
    EXPECT_EQ(text("pressureLab"), QStringLiteral("压感:4095"));

    // The largest values each field holds.
    auto report = std::make_shared<MHIDTabletDataModel>();
    report->mPoint_x = 65535;
    report->mPoint_y = 65535;
    report->mPress = 65535;
    // Tilt fields hold at most 255; the values are shown as given, with no conversion.
    report->mTilt_x = 255;
    report->mTilt_y = 128;
    MHIDEventBridge::postRecvTabletDataModelNoti(report);
    EXPECT_EQ(text("XLab"), "X:65535");
    EXPECT_EQ(text("YLab"), "Y:65535");
    EXPECT_EQ(text("tiltXLab"), QStringLiteral("倾斜X:255"));
    EXPECT_EQ(text("tiltYLab"), QStringLiteral("倾斜Y:128"));
    EXPECT_EQ(text("pressureLab"), QStringLiteral("压感:65535"));
}

TEST_F(FirmwareUpdaterWindowTest, TheListShowsTheDevicesEntriesWithTheirDetailInTheInterfaceLanguage)
{
    // Each case gives the detail text of the first and second entry: the title, a newline, then
    // the info in that language, info_en for English.
    const struct {
        const char* language;
        const char* first;
        const char* second;
    } cases[] = {
        {"zh-Hans", "KT202 V2.05\n修复笔尖抖动", "KT202 V2.01\n提高报告率"},
        {"en", "KT202 V2.05\nFixes a jittering pen tip", "KT202 V2.01\nA higher report rate"},
    };
    // One tablet serves both cases; each case opens its own window and deletes it at the end of
    // the loop.
    plug();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        languages.setUserLanguage(QString::fromLatin1(c.language));
        open();
        ASSERT_EQ(list()->count(), 2);
        EXPECT_EQ(list()->currentRow(), 0) << "the first entry is chosen when the list arrives";
        EXPECT_EQ(text("fimwareDetailInfo"), QString::fromUtf8(c.first));
        EXPECT_EQ(text("upgradeStatusLab"), "");

        list()->setCurrentRow(1);
        EXPECT_EQ(text("fimwareDetailInfo"), QString::fromUtf8(c.second));
        EXPECT_EQ(titleColor(1), list()->palette().color(QPalette::HighlightedText))
            << "the chosen title reads on the selection";
        EXPECT_EQ(titleColor(0), list()->palette().color(QPalette::Text));
        // The controller's curSelect follows the list's current row.
        EXPECT_EQ(window->controller()->curSelect, 1);
        // A selection once made cannot be emptied.
        list()->clearSelection();
        EXPECT_EQ(list()->currentRow(), 1);
        EXPECT_EQ(list()->selectedItems().size(), 1);
        EXPECT_EQ(text("fimwareDetailInfo"), QString::fromUtf8(c.second));
        delete window.data();
    }
}

TEST_F(FirmwareUpdaterWindowTest, AnEmptyListSaysSoAndItsButtonDoesNothing)
{
    // The list answer holds only another model's entry, so the KT202 gets zero entries.
    platform.http().setAnswer(kList, {200, R"({"KT205":[{"title":"KT205 V1.00"}]})"});
    plug();
    open();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(text("upgradeStatusLab"), QStringLiteral("暂无可用固件"));
    // An empty list is an error status, shown in red, and it leaves the controls on.
    EXPECT_GT(statusColor().red(), statusColor().blue()) << "errors are red";
    EXPECT_TRUE(controlsEnabled());
    list()->clearSelection();
    EXPECT_EQ(text("fimwareDetailInfo"), "");

    // The list request made on opening is forgotten first, so an empty record proves the click
    // sent nothing.
    platform.http().clearRequests();
    button("onlineUpgradeBtn")->click();
    settle();
    EXPECT_TRUE(platform.http().requests().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(FirmwareUpdaterWindowTest, TheStatusLineTakesTextsFromAnyThreadAndAnErrorGivesTheControlsBack)
{
    plug();
    open();
    MCommonFirmwareUpgradeWC* controller = window->controller();
    // The status is set from another thread. The label only shows it after settle(), so the call
    // crosses back to the window's thread.
    QThread* const worker =
        QThread::create([controller] { controller->updateShowStatusLab(QStringLiteral("正在下载固件"), false); });
    worker->start();
    worker->wait();
    delete worker;
    settle();
    EXPECT_EQ(text("upgradeStatusLab"), QStringLiteral("正在下载固件"));
    // A progress status (false) is shown in blue and turns every control off.
    EXPECT_GT(statusColor().blue(), statusColor().red()) << "progress is blue";
    EXPECT_FALSE(controlsEnabled());

    QThread* const failing = QThread::create([controller] {
        controller->updateShowStatusLab(QStringLiteral("下载失败Cannot reach update.lorvan.com"), true);
    });
    failing->start();
    failing->wait();
    delete failing;
    settle();
    // The error text is shown whole, detail included, in red, and the controls come back.
    EXPECT_EQ(text("upgradeStatusLab"), QStringLiteral("下载失败Cannot reach update.lorvan.com"));
    EXPECT_GT(statusColor().red(), statusColor().blue());
    EXPECT_TRUE(controlsEnabled());
}

TEST_F(FirmwareUpdaterWindowTest, TheDownloadButtonOpensThePageOfTheInterfaceLanguage)
{
    const struct {
        const char* language;
        const char* page;
    } cases[] = {
        {"zh-Hans", "https://www.lorvan.com/zh/support/firmware/"},
        {"en", "https://www.lorvan.com/en/support/firmware/"},
    };
    // No tablet is needed. The language is switched after the window opened, so the page is chosen
    // at click time from the current language.
    open();
    for (const auto& c : cases) {
        languages.setUserLanguage(QString::fromLatin1(c.language));
        button("firmwareDownloadBtn")->click();
        // Each click adds to the opened list, so the last entry belongs to this case.
        ASSERT_FALSE(platform.workspace().opened().isEmpty());
        EXPECT_EQ(platform.workspace().opened().constLast(), QUrl(QString::fromLatin1(c.page)));
    }
}

TEST_F(FirmwareUpdaterWindowTest, AFullUpdateOfTheTabletRunsFromTheWindowWithProgress)
{
    SimulatedTablet& tablet = plug();
    // The boot loader holds its answer at firmware-data package 1, stopping the flash partway so
    // the window can be seen mid-update.
    tablet.bootLoader().setHoldAt(Step::FirmwareData, 1);
    open();
    button("onlineUpgradeBtn")->click();
    advanceUntil([&tablet] { return tablet.hasHeldAnswer(); });
    ASSERT_TRUE(tablet.hasHeldAnswer()) << text("upgradeStatusLab").toStdString();

    // The second of three packages is on its way.
    EXPECT_EQ(text("upgradeStatusLab"), QStringLiteral("发送固件数据中 33.33%"));
    EXPECT_GT(statusColor().blue(), statusColor().red());
    EXPECT_FALSE(controlsEnabled());

    tablet.releaseHeldAnswer();
    // After the hold is released the flash runs to its end and the tablet restarts, which closes
    // the window by itself.
    advanceUntil([this] { return !window; });
    EXPECT_TRUE(tablet.bootLoader().isFinished());
    EXPECT_TRUE(tablet.bootLoader().faults().empty());
    EXPECT_EQ(tablet.bootLoader().image(), payload());
    EXPECT_FALSE(window) << "the window closes when the tablet restarts";
    ASSERT_EQ(alerts().size(), 1U);
    EXPECT_EQ(alerts()[0].message, QStringLiteral("固件更新完成，数位板正在重新启动。"));
    // The updater is gone by then, so the completion alert is shown over the main window.
    EXPECT_EQ(lv::test::dialogWindow(alerts()[0]), &mainWindow) << "over the window the updater was opened over";
    // The tablet comes back after its restart; deviceSystem 1 is its application firmware.
    advanceUntil([this] { return devices.curDevice() && devices.curDevice()->deviceSystem == 1; });
    EXPECT_EQ(devices.curDevice()->deviceSystem, 1) << "back in its application firmware";
}

// The tablet restarts after each update, and its boot loader with it: a second update in a row reaches it as whole
// as the first, from package 0 on.
TEST_F(FirmwareUpdaterWindowTest, ASecondUpdateRightAfterTheFirstReachesTheTabletWhole)
{
    SimulatedTablet& tablet = plug();
    // The same simulated tablet takes two full updates in a row; each round opens a new window,
    // because the last one closed itself.
    for (const int update : {1, 2}) {
        SCOPED_TRACE("update " + std::to_string(update));
        open();
        ASSERT_TRUE(window);
        button("onlineUpgradeBtn")->click();
        advanceUntil([this] { return !window; });
        EXPECT_FALSE(window) << "the window closes when the tablet restarts";
        EXPECT_TRUE(tablet.bootLoader().isFinished());
        EXPECT_TRUE(tablet.bootLoader().faults().empty());
        EXPECT_EQ(tablet.bootLoader().image(), payload());
        // Alerts accumulate, so after update n exactly n have been shown.
        ASSERT_EQ(alerts().size(), std::size_t(update));
        EXPECT_EQ(alerts().back().message, QStringLiteral("固件更新完成，数位板正在重新启动。"));
        // The argument of answerAlert is the button's index: 0 answers the completion alert with
        // its first button so the next round starts with none showing.
        ASSERT_TRUE(platform.dialogs().answerAlert(0));
        advanceUntil([this] { return devices.curDevice() && devices.curDevice()->deviceSystem == 1; });
        ASSERT_TRUE(devices.curDevice());
        EXPECT_EQ(devices.curDevice()->deviceSystem, 1) << "back in its application firmware";
    }
}

TEST_F(FirmwareUpdaterWindowTest, ClosingDuringAFlashAsksFirstAndThenIgnoresTheTablet)
{
    SimulatedTablet& tablet = plug();
    tablet.bootLoader().setHoldAt(Step::FirmwareData, 1);
    open();
    button("onlineUpgradeBtn")->click();
    advanceUntil([&tablet] { return tablet.hasHeldAnswer(); });
    ASSERT_TRUE(tablet.hasHeldAnswer());

    // Pressing Escape is closing too, and asks.
    pressEscape();
    ASSERT_EQ(alerts().size(), 1U);
    EXPECT_EQ(alerts()[0].message, kCloseDuringFlash);
    // Button order matters for answerAlert: 0 keeps updating and 1 closes the window.
    EXPECT_EQ(alerts()[0].buttons, (QStringList{QStringLiteral("继续更新"), QStringLiteral("关闭窗口")}));
    EXPECT_EQ(lv::test::dialogWindow(alerts()[0]), window.data());
    EXPECT_TRUE(window->isVisible());
    // A second close while the question shows adds no second question.
    window->close();
    EXPECT_EQ(platform.dialogs().showingAlertCount(), 1U) << "one question at a time";
    ASSERT_TRUE(platform.dialogs().answerAlert(0));
    settle();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible()) << "the user kept updating";

    window->close();
    // This close asks again, and button 1 closes the window for good.
    ASSERT_TRUE(platform.dialogs().answerAlert(1));
    settle();
    EXPECT_FALSE(window);
    // HID output is counted once the window is gone; releasing the held answer must add nothing,
    // because no one is left to send the next package.
    const std::size_t sent = platform.hid().outputReports().size();
    tablet.releaseHeldAnswer();
    advanceUntil([] { return false; }, 20);
    EXPECT_EQ(platform.hid().outputReports().size(), sent) << "the tablet's answers find no one";
    EXPECT_FALSE(tablet.bootLoader().isFinished());
    ASSERT_TRUE(devices.curDevice());
    // The interrupted tablet is still present, but in its boot loader (deviceSystem 0).
    EXPECT_EQ(devices.curDevice()->deviceSystem, 0) << "the tablet stays in its boot loader";
}

// Closing the updater while its download is under way stops the download there: nothing of it is left in
// the Documents folder, what the user keeps there stays, and the tablet is sent nothing.
TEST_F(FirmwareUpdaterWindowTest, ClosingDuringADownloadCancelsItAndLeavesTheDocumentsFolderAsItWas)
{
    // The image answer is delayed by 5 s, so after 1 s the download is still under way.
    platform.http().setAnswer(kImageUrl, {200, SimulatedFirmwareImage::make(payload()), seconds(5)});
    const QDir documents(platform.paths().documentsFolder());
    ASSERT_TRUE(QDir().mkpath(documents.path()));
    QFile letter(documents.filePath(QStringLiteral("letter.txt")));
    ASSERT_TRUE(letter.open(QIODevice::WriteOnly));
    letter.write("the user's own");
    letter.close();
    // Hidden files are listed too, so a partly written file counts even if it is hidden.
    const auto files = [&documents] { return documents.entryList(QDir::Files | QDir::Hidden); };
    plug();
    open();
    button("onlineUpgradeBtn")->click();
    platform.scheduler().advance(seconds(1));
    settle();
    // Two requests by now: the list fetched on opening and the image download.
    ASSERT_EQ(platform.http().requests().size(), 2U);
    EXPECT_EQ(platform.http().requests()[1].url, kImageUrl);
    EXPECT_EQ(text("upgradeStatusLab"), QStringLiteral("正在下载固件"));
    // The user's letter plus one file for the download in progress.
    EXPECT_EQ(files().size(), 2) << "the download is under way, written beside its destination";
    const std::size_t sent = platform.hid().outputReports().size();

    pressEscape();
    // Escape closes at once during a download; the window is gone without an alert.
    EXPECT_FALSE(window);
    EXPECT_TRUE(alerts().empty()) << "a download is stopped without a question";
    EXPECT_TRUE(platform.http().requests()[1].cancelled);
    EXPECT_EQ(files(), QStringList{"letter.txt"});
    // Ten more seconds pass, longer than the 5 s delay, to show the cancelled answer writes
    // nothing and sends nothing to the tablet.
    advanceUntil([] { return false; }, 10);
    EXPECT_EQ(files(), QStringList{"letter.txt"}) << "nothing arrives once the window is gone";
    EXPECT_EQ(platform.hid().outputReports().size(), sent);
}

TEST_F(FirmwareUpdaterWindowTest, TheQuestionForAFirmwareNameAndTheFileChooserOpenOverTheUpdater)
{
    plug();
    open();
    // This button asks for a name through an alert with a text field, shown over the updater
    // rather than the main window.
    button("selectUpgradeBtn")->click();
    ASSERT_EQ(alerts().size(), 1U);
    EXPECT_TRUE(alerts()[0].withTextField);
    EXPECT_EQ(lv::test::dialogWindow(alerts()[0]), window.data());
    // Answering with button 1 dismisses the question before the next button is clicked.
    ASSERT_TRUE(platform.dialogs().answerAlert(1));

    button("firmwareUpgradeBtn")->click();
    ASSERT_EQ(platform.dialogs().openPanels().size(), 1U);
    // The file chooser only offers files with the "bin" extension.
    EXPECT_EQ(platform.dialogs().openPanels()[0].extensions, QStringList{"bin"});
    EXPECT_EQ(lv::test::dialogWindow(platform.dialogs().openPanels()[0]), window.data());
}

TEST_F(FirmwareUpdaterWindowTest, ClosingWhileIdleAsksNothing)
{
    plug();
    open();
    // No download or flash is running, so Escape closes the window without a question.
    pressEscape();
    EXPECT_FALSE(window);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(FirmwareUpdaterWindowTest, OpenedForATabletInItsBootLoaderItHasNoCloseControl)
{
    plug(0);
    // Opening for a tablet in its boot loader removes the close button but keeps the title bar.
    open(Opening::ForBootLoader);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTitleHint));
    // Escape neither closes this window nor asks anything.
    pressEscape();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(alerts().empty()) << "Escape does not close it";

    // The desktop's own close (a key the window manager keeps) asks, even while nothing is sent.
    window->close();
    ASSERT_EQ(alerts().size(), 1U);
    EXPECT_EQ(alerts()[0].message, kCloseInBootLoader);
    EXPECT_EQ(lv::test::dialogWindow(alerts()[0]), window.data());
    ASSERT_TRUE(platform.dialogs().answerAlert(1));
    settle();
    EXPECT_FALSE(window);
}

TEST_F(FirmwareUpdaterWindowTest, OnceTheTabletConfirmedItsUpdateClosingAsksNothing)
{
    plug(0);
    open(Opening::ForBootLoader);
    // The Torla line's end report; its boot loader stays on the bus until the tablet is plugged in again.
    window->controller()->updateShowStatusLab(MCommonFirmwareUpgradeWC::kUpdateSucceeded, false);
    settle();
    window->close();
    settle();
    EXPECT_FALSE(window);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(FirmwareUpdaterWindowTest, AnAnswerAfterTheWindowClosedByItselfDoesNothing)
{
    plug(0);
    open(Opening::ForBootLoader);
    // The close asks, and the question stays open while the tablet goes away.
    window->close();
    ASSERT_EQ(platform.dialogs().showingAlertCount(), 1U);
    // The tablet is pulled out while the question shows: the window closes by itself.
    tablets.clear();
    settle();
    EXPECT_FALSE(window);
    // The question is still showing, so answering returns true, and the answer must do nothing now
    // that the window is gone.
    EXPECT_TRUE(platform.dialogs().answerAlert(1));
    settle();
}

} // namespace
