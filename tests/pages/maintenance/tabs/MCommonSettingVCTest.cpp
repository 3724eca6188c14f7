/*
 * Exercises the settings page MCommonSettingVC with simulated tablets, a fake platform and virtual
 * time. The tests cover the language and skin choices, and the four feature switches, each saved
 * at once to the global settings file. They also cover the device reset and the report-rate test
 * by model, export and import of settings files through fake save and open panels, and clearing to
 * defaults. The fixture builds the page over the shared device store and global settings. Its
 * helpers answer the panels, read what is on disk and collect the alerts, so each test checks both
 * the page and the files it writes.
 */
#include "MaintenanceTabFixture.h"

#include "support/DialogWindow.h"
#include "support/Functions.h"
#include "support/Models.h"
#include "support/OpenList.h"
#include "support/PipeWithoutWriter.h"
#include "support/RecordedMessages.h"

#include "common/core/LVNC.h"
#include "common/core/PropertyList.h"
#include "common/widgets/LVPopUpButton.h"
#include "device/MHIDEventBridge.h"
#include "pages/maintenance/SettingsExportFile.h"
#include "pages/maintenance/tabs/MCommonSettingVC.h"
#include "prefs/FunctionType.h"
#include "prefs/MPenKJJModel.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MPenYGBezier.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MPrefAppModel.h"
#include "prefs/MPrefGlobalSetting.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/MTabletInfoPref.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"
#include "prefs/SettingsFile.h"
#include "shell/ThemeSource.h"

#include <QDir>
#include <QFile>

#include <plist/plist.h>

#include <chrono>
#include <cstdlib>

namespace lv::test {
namespace {

// Ids passed to plugAndFollow and plugWith to choose which simulated tablet is plugged.
const QString kVpIdKT203 = QStringLiteral("65520-515");
const QString kVpIdKT204 = QStringLiteral("65520-516");
const QString kVpIdKT205 = QStringLiteral("65520-517");
const QString kVpIdKT220 = QStringLiteral("65520-544");

struct SettingsPageTest : MaintenanceTabFixture<MCommonSettingVC> {
    // Builds a new page on each call, handing it the fake dialogs, toast and virtual clock. Tests
    // call it again after changing the store, so the new page reads the change.
    MCommonSettingVC& open()
    {
        return load(std::make_unique<MCommonSettingVC>(
            *devices, *store, global, themes, languages,
            MCommonSettingVC::Platform{
                .dialogs = platform.dialogs(), .toast = platform.toast(), .clock = platform.scheduler().clock()}));
    }
    MCommonSettingVC& openWith(const QString& vpID)
    {
        // The tablet is plugged and followed first, so the page is built already knowing its
        // device and model.
        plugAndFollow(vpID);
        return open();
    }
    QString exportPath(const QString& name)
    {
        // The fake Documents folder is made on demand, because the panels and files below need it
        // to exist.
        EXPECT_TRUE(QDir().mkpath(platform.paths().documentsFolder()));
        return platform.paths().documentsFolder() + '/' + name;
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(exportPath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Returns the full path, for the panels and for the checks on disk.
        return file.fileName();
    }
    // The user exports to `path` through the save panel.
    void exportTo(const QString& path)
    {
        // The click opens a save panel on the fake dialogs, and answering it stands for the user's
        // choice. settle runs the work the answer queued. The ASSERT only leaves this helper, so
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        click("exportButton");
        ASSERT_TRUE(platform.dialogs().answerSavePanel(path));
        settle();
    }
    // The user imports `path` through the open panel.
    void importFrom(const QString& path)
    {
        click("importButton");
        // Works as exportTo does, but with the open panel; an import's alerts are in place once
        // settle returns.
        ASSERT_TRUE(platform.dialogs().answerOpenPanel(path));
        settle();
    }
    // What the global settings file holds now.
    Dictionary globalFile() const
    {
        // Reads from disk rather than from the global object, so a test sees what was saved. A
        // file that cannot be read gives an empty dictionary.
        return SettingsFile::read(MPrefGlobalSetting::getFilePath()).value_or(Dictionary{});
    }
    Dictionary documentFile() const { return SettingsFile::read(store->prefPath()).value_or(Dictionary{}); }
    std::array<bool, 4> checkBoxes() const
    {
        // The order kjj, tips, wheel, pressure matches switches(), so the two arrays compare
        // directly.
        return {button("kjjButton").isChecked(), button("tipsButton").isChecked(), button("wheelButton").isChecked(),
                button("pressureButton").isChecked()};
    }
    std::array<bool, 4> switches() const
    {
        return {global.kjjEnable, global.tipsEnable, global.wheelEnable, global.pressureEnable};
    }
    std::vector<QString> alertTexts()
    {
        std::vector<QString> texts;
        // Returns every alert shown so far, oldest first. Tests read back() for the latest and
        // size() for how many.
        for (const auto& alert : platform.dialogs().alerts())
            texts.push_back(alert.message);
        return texts;
    }
    std::int32_t tabletWidth() const { return std::int32_t(store->mPrefHandler()->tabletInfo_pref->maxWidth); }
};

// The language

TEST_F(SettingsPageTest, TheLanguageChoiceOffersEachLanguageOnceAndSwitchesAtOnce)
{
    openWith(kVpIdKT202);
    auto& pop = child<LVPopUpButton>("languagePop");
    // openListChoices reads the list the pop-up shows: exactly two choices, with the current
    // language selected.
    EXPECT_EQ(openListChoices(pop), (QStringList{"English", "简体中文"})) << "no blank entry";
    EXPECT_EQ(pop.currentText(), "简体中文");
    EXPECT_EQ(text("languageTitleLab"), "语言");

    // The index is set and activated is emitted by hand, as a pick from the open list does both.
    // The language then changes with no further step.
    pop.setCurrentIndex(0);
    emit pop.activated(0);
    EXPECT_EQ(languages.handler.getUserLanguage(), "en");
    EXPECT_EQ(pop.currentText(), "English");
    EXPECT_EQ(text("languageTitleLab"), "Language") << "the page's texts follow at once";
    EXPECT_EQ(button("kjjButton").text(), "Turn off express keys");
    EXPECT_EQ(openListChoices(pop), (QStringList{"English", "简体中文"}));

    pop.setCurrentIndex(1);
    emit pop.activated(1);
    EXPECT_EQ(languages.handler.getUserLanguage(), "zh-Hans");
    EXPECT_EQ(pop.currentText(), "简体中文");
}

// The skin

TEST_F(SettingsPageTest, ASkinIsSavedAndShownAtOnceAndTheSameSkinChangesNothing)
{
    openWith(kVpIdKT202);
    int themeChanges = 0;
    // Counts the page's own theme callbacks; the observer below counts the app-wide notification
    // separately.
    page->themeDidChange = [&themeChanges] { ++themeChanges; };
    int announced = 0;
    LVObserver observer;
    LVNC::addObserver(
        &observer, [&announced](const LVNotification&) { ++announced; }, MRefreshWhenThemeChangedNoti);
    EXPECT_TRUE(button("grayRadio").isChecked());
    auto& languageBox = child<LVPopUpButton>("languagePop");
    // The open list's colours under the first, gray skin. They are checked again after the switch
    // to show the list follows the skin.
    EXPECT_EQ(openListLook(languageBox), (OpenListLook{"#2b2e33", "#2b2e33", "#e6e8eb", "#3571d6", "#ffffff"}));

    // whiteRadio is skin index 1. The index is saved to the global file at once, and the theme,
    // page and open list take its colours.
    click("whiteRadio");
    EXPECT_EQ(global.skinIndex, 1);
    EXPECT_EQ(globalFile().at("skinIndex"), Value(1));
    EXPECT_EQ(themes.theme()->functionDetailBackgroundColor, "#FFFFFF");
    EXPECT_EQ(page->backgroundColor().name(), "#ffffff");
    EXPECT_EQ(button("kjjButton").mTextColor().name(), "#1f2937") << "the switches take the skin's text colour";
    EXPECT_EQ(child<LVLanguageTextField>("skinTitleLab").palette().color(QPalette::WindowText).name(), "#1f2937");
    EXPECT_EQ(openListLook(languageBox), (OpenListLook{"#ffffff", "#ffffff", "#1f2937", "#2563eb", "#ffffff"}))
        << "the list opened before follows the skin";
    EXPECT_EQ(themeChanges, 1);
    EXPECT_EQ(announced, 1) << "the tab list repaints too";
    EXPECT_FALSE(button("grayRadio").isChecked());

    // Clicking the skin already chosen calls neither the callback nor the notification.
    click("whiteRadio");
    EXPECT_EQ(themeChanges, 1);
    EXPECT_EQ(announced, 1);
    // A null themeDidChange is allowed: the skin still changes and is stored.
    page->themeDidChange = nullptr;
    click("blueRadio");
    EXPECT_EQ(global.skinIndex, 2) << "without a callback the change is made all the same";
    // The observer is a local, so it is removed before it goes out of scope.
    LVNC::removeObserver(&observer);
}

TEST_F(SettingsPageTest, ASkinIndexOutsideTheThreeTurnsNoRadioOn)
{
    // An index past the three radios selects none of them, and the page still opens.
    global.skinIndex = 7;
    openWith(kVpIdKT202);
    for (const char* radio : {"grayRadio", "whiteRadio", "blueRadio"})
        EXPECT_FALSE(button(radio).isChecked()) << radio;
}

// The switches

TEST_F(SettingsPageTest, EachSwitchIsSavedAtOnceAndOnTurnsItsFeatureOff)
{
    global.tipsEnable = true;
    openWith(kVpIdKT202);
    // Only tipsEnable was set before opening, so only its check box starts on.
    EXPECT_EQ(checkBoxes(), (std::array{false, true, false, false})) << "the switches as the settings hold them";
    const struct {
        const char* checkBox;
        const char* flag;
        // A member pointer lets one loop toggle each of the four flags of MPrefGlobalSetting.
        bool MPrefGlobalSetting::*field;
    } cases[] = {{"kjjButton", "kjjEnable", &MPrefGlobalSetting::kjjEnable},
                 {"tipsButton", "tipsEnable", &MPrefGlobalSetting::tipsEnable},
                 {"wheelButton", "wheelEnable", &MPrefGlobalSetting::wheelEnable},
                 {"pressureButton", "pressureEnable", &MPrefGlobalSetting::pressureEnable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checkBox);
        const bool before = global.*c.field;
        click(c.checkBox);
        EXPECT_EQ(global.*c.field, !before);
        EXPECT_EQ(globalFile().at(QString::fromLatin1(c.flag)), Value(!before));
        // The second click puts the flag back, so each case starts from the same state as the
        // first.
        click(c.checkBox);
        EXPECT_EQ(global.*c.field, before);
        EXPECT_EQ(globalFile().at(QString::fromLatin1(c.flag)), Value(before));
    }
}

TEST_F(SettingsPageTest, OnlyTheSwitchesOfWhatTheModelHasAreOffered)
{
    plugAndFollow(kVpIdKT202);
    const struct {
        const char* name;
        std::function<void(MTabletKJJPref&)> change;
        bool keys, wheel;
    } cases[] = {
        {"keys and a wheel", [](MTabletKJJPref&) {}, true, true},
        {"no wheel group", [](MTabletKJJPref& kjj) { kjj.mKJJs->front()->wheels->wheelGroup->clear(); }, true, false},
        {"no wheels", [](MTabletKJJPref& kjj) { kjj.mKJJs->front()->wheels = nullptr; }, true, false},
        {"no keys", [](MTabletKJJPref& kjj) { kjj.mKJJs->front()->keyModels->clear(); }, false, true},
        {"no profile", [](MTabletKJJPref& kjj) { kjj.mKJJs->clear(); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A deep copy is edited so the shipped document stays whole for the next case.
        const auto document = deepCopy(store->mPrefHandler());
        c.change(*document->tablet_kjj_pref);
        const auto shipped = store->mPrefHandler();
        // The edited copy is set before open, so the new page reads it.
        store->setMPrefHandler(document);
        open();
        EXPECT_EQ(button("kjjButton").isVisibleTo(page.get()), c.keys);
        EXPECT_EQ(button("wheelButton").isVisibleTo(page.get()), c.wheel);
        EXPECT_TRUE(button("tipsButton").isVisibleTo(page.get()));
        EXPECT_TRUE(button("pressureButton").isVisibleTo(page.get()));
        // The shipped document goes back before the next case copies it again.
        store->setMPrefHandler(shipped);
    }
    // With no document at all, the express key switch is hidden.
    store->setMPrefHandler(nullptr);
    open();
    EXPECT_FALSE(button("kjjButton").isVisibleTo(page.get())) << "no document at all";
}

// The device reset and the stability test by model and connection

TEST_F(SettingsPageTest, TheResetIsOfferedToItsFourModelsOverUsbAndTheStabilityTestOverTheAirOnly)
{
    const struct {
        const QString& vpID;
        bool reset, stability;
    } cases[] = {{kVpIdKT201, false, false}, {kVpIdKT202, true, false}, {kVpIdKT203, true, false},
                 {kVpIdKT204, true, false},  {kVpIdKT205, true, false}, {kVpIdKT220, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vpID.toStdString());
        SimulatedTablet& tablet = plugAndFollow(c.vpID);
        open();
        EXPECT_EQ(button("ressetSystemButton").isVisibleTo(page.get()), c.reset);
        EXPECT_EQ(child("stabilityTestView").isVisibleTo(page.get()), c.stability);
        // Unplugging and settling leaves no tablet, so the next case's plug becomes the current
        // device.
        tablet.unplug();
        settle();
    }
}

// The page's push buttons: export, import, clearing and the reset over USB, the stability test over the air.
TEST_F(SettingsPageTest, EveryButtonsTitleReadsInEveryStateAndSkin)
{
    plugAndFollow(kVpIdKT202);
    expectButtonTitlesReadInEveryState([this] { open(); },
                                       {"exportButton", "importButton", "cleanButton", "ressetSystemButton"});
    // Every simulated tablet is dropped before the wireless model is plugged, so the page follows
    // that one alone.
    tablets.clear();
    settle();
    plugAndFollow(kVpIdKT220);
    expectButtonTitlesReadInEveryState([this] { open(); }, {"stabilityTestBtn"});
}

TEST_F(SettingsPageTest, TheResetToastSaysWhatTheTabletAnswered)
{
    // A resetResult of 3 is a non-zero answer from the tablet, which the page reports as a failed
    // reset.
    SimulatedTablet& tablet = plugWith(kVpIdKT202, [](SimulatedTabletProfile& profile) { profile.resetResult = 3; });
    open();
    // tipsEnable is turned on to show that the reset toast does not depend on it.
    global.tipsEnable = true;
    click("ressetSystemButton");
    EXPECT_EQ(platform.toast().texts(), QStringList{"重置失败"}) << "a result other than 0; the toasts switch aside";
    platform.toast().clear();

    // A silent tablet never answers, and a full minute of virtual time passes with no toast.
    tablet.setSilent(true);
    click("ressetSystemButton");
    runTo(60);
    EXPECT_TRUE(platform.toast().texts().isEmpty()) << "no answer, no toast";

    // An answer of 0 that arrives late through the event bridge still gives the success toast.
    MHIDEventBridge::postResetSystemNoti(0);
    EXPECT_EQ(platform.toast().texts(), QStringList{"重置成功"});
}

TEST_F(SettingsPageTest, AResetThatCannotBeSentFailsAtOnce)
{
    SimulatedTablet& tablet = plugAndFollow(kVpIdKT204);
    open();
    // The tablet is gone, so the request cannot be sent and the failure shows at once, not after a
    // wait.
    tablet.unplug();
    settle();
    click("ressetSystemButton");
    EXPECT_EQ(platform.toast().texts(), QStringList{"重置失败"});
}

// The stability test

// A wireless KT220 (no grade table) and the pointer over the test area.
struct StabilityTest : SettingsPageTest {
    void SetUp() override
    {
        SettingsPageTest::SetUp();
        // The tablet is plugged before each test of this fixture, so open finds the wireless
        // tablet.
        tablet = &plugAndFollow(kVpIdKT220);
    }
    // Highlighting the test button is how the page learns that the pointer is over the test area.
    void overTheButton(bool over) { button("stabilityTestBtn").setIsHighlighted(over); }
    void report(ReportCode code)
    {
        // Every report lands at the same point with pressure 500, and settle delivers it to the
        // page before the next step.
        tablet->sendPenSample({.code = code, .x = 100, .y = 100, .pressure = 500});
        settle();
    }
    // The pen hovers now, then touches `count` times evenly until `after` seconds from the hover.
    void hoverThenTouch(int count, double after)
    {
        // now() is taken as seconds in a double, so runTo can take absolute times of start + after
        // × i / count.
        const double start = std::chrono::duration<double>(platform.scheduler().now()).count();
        report(ReportCode::Hover);
        for (int i = 1; i <= count; ++i) {
            runTo(start + after * i / count);
            report(ReportCode::Touch);
        }
    }
    SimulatedTablet* tablet = nullptr;
};

TEST_F(StabilityTest, TouchingReportsOverTheTestAreaAreCountedFromTheHover)
{
    open();
    overTheButton(true);
    report(ReportCode::Hover);
    // Half a second after the hover the touch counts, but no score is made, so the label stays
    // empty.
    runTo(0.5);
    report(ReportCode::Touch);
    EXPECT_EQ(text("stabilityTestResultLab"), "") << "nothing in the first second";
    // A fresh hover restarts the count, so 150 touches over one second score 150. kVpIdKT220 has
    // no grade table, so its grade shows as "-".
    hoverThenTouch(150, 1.0);
    EXPECT_EQ(text("stabilityTestResultLab"), "稳定性等级：-(150)") << "a model without grades";

    overTheButton(false);
    runTo(3.0);
    report(ReportCode::Touch);
    EXPECT_EQ(page->stabilityTest().stabilityTestCount(), 150) << "off the area nothing counts";
    // This hover comes while the pointer is off the area, so it does not restart the count, which
    // stays at 150.
    report(ReportCode::Hover);
    overTheButton(true);
    report(ReportCode::TouchLower);
    report(ReportCode::TouchUpper);
    report(ReportCode::Leave);
    EXPECT_EQ(page->stabilityTest().stabilityTestCount(), 150) << "nor do other reports";
    EXPECT_EQ(text("stabilityTestResultLab"), "稳定性等级：-(150)");
}

TEST_F(StabilityTest, TouchingBeforeAnyHoverOverTheAreaShowsNothing)
{
    open();
    // 100 s of virtual time pass with no hover, then twenty touches over the area: no count, no
    // score and an empty label.
    runTo(100);
    overTheButton(true);
    for (int i = 0; i < 20; ++i)
        report(ReportCode::Touch);
    EXPECT_EQ(text("stabilityTestResultLab"), "");
    EXPECT_EQ(page->stabilityTest().score(), 0);
}

TEST_F(StabilityTest, TheResultFollowsTheLanguageFromBeforeTheFirstTest)
{
    open();
    useLanguage("en");
    // Changing the language fills the empty label with the grade of score 0, before any test has
    // run.
    EXPECT_EQ(text("stabilityTestResultLab"), "Stability：-(0)") << "before a test, the grade of score 0";
    overTheButton(true);
    hoverThenTouch(120, 1.0);
    EXPECT_EQ(text("stabilityTestResultLab"), "Stability：-(120)");
    useLanguage("zh-Hans");
    EXPECT_EQ(text("stabilityTestResultLab"), "稳定性等级：-(120)");
}

TEST_F(SettingsPageTest, ALanguageChangeBeforeAnyTestShowsTheModelsGradeOfScoreZero)
{
    // Models with a grade table show the worst grade for a score of 0; kVpIdKT204 has no table and
    // shows "-".
    const struct {
        const QString& vpID;
        const char* english;
        const char* chinese;
    } cases[] = {{kVpIdKT202, "Stability：Poor(0)", "稳定性等级：差(0)"},
                 {kVpIdKT205, "Stability：Poor(0)", "稳定性等级：差(0)"},
                 {kVpIdKT204, "Stability：-(0)", "稳定性等级：-(0)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        openWith(c.vpID);
        useLanguage("en");
        EXPECT_EQ(text("stabilityTestResultLab"), QString::fromUtf8(c.english));
        useLanguage("zh-Hans");
        EXPECT_EQ(text("stabilityTestResultLab"), QString::fromUtf8(c.chinese));
        // Unplugging the last tablet makes room for the next case's tablet.
        tablets.back()->unplug();
        settle();
    }
}

TEST_F(SettingsPageTest, AKT205sReportRateIsGradedByItsTable)
{
    plugAndFollow(kVpIdKT205);
    // The touches are spread over 1.25 s. 200 give 160, this model's best bound; 199 give 159.2,
    // cut to 159; 180 give 144, just below 145.
    const struct {
        int touches;
        const char* shown;
    } cases[] = {{200, "稳定性等级：优(160)"}, {199, "稳定性等级：良(159)"}, {180, "稳定性等级：差(144)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touches);
        // Each case opens a new page, so its test starts from nothing.
        open();
        button("stabilityTestBtn").setIsHighlighted(true);
        const double start = std::chrono::duration<double>(platform.scheduler().now()).count();
        // The hover sample carries no pressure, while the touches carry 500.
        tablets.back()->sendPenSample({.code = ReportCode::Hover, .x = 100, .y = 100});
        settle();
        for (int i = 1; i <= c.touches; ++i) {
            runTo(start + 1.25 * i / c.touches);
            tablets.back()->sendPenSample({.code = ReportCode::Touch, .x = 100, .y = 100, .pressure = 500});
            settle();
        }
        EXPECT_EQ(text("stabilityTestResultLab"), QString::fromUtf8(c.shown));
    }
}

// Export and import

TEST_F(SettingsPageTest, AnExportedFileImportedAgainRestoresTheDocumentAndTheSwitchesButNotTheSkin)
{
    openWith(kVpIdKT202);
    // A width changed and saved to the document file, plus two switches turned on, make up the
    // state the export must hold.
    store->mPrefHandler()->tabletInfo_pref->maxWidth = 16000;
    store->savePref();
    click("kjjButton");
    click("pressureButton");
    // The document as it goes to the file, kept to compare after the round trip.
    const Dictionary exported = store->mPrefHandler()->dictionaryForFile();
    const QString file = exportPath("KT202.lorvan");
    ASSERT_NO_FATAL_FAILURE(exportTo(file));
    ASSERT_EQ(platform.dialogs().savePanels().size(), 1U);
    // The save panel suggests the model's name and the settings file extension.
    EXPECT_EQ(platform.dialogs().savePanels()[0].name, "KT202") << "the device's name is offered";
    EXPECT_EQ(platform.dialogs().savePanels()[0].extension, "lorvan");
    EXPECT_EQ(lv::test::dialogWindow(platform.dialogs().savePanels()[0]), page->window()) << "over the settings window";

    // The state is then changed on every front: the width, kjj back off, tips on, and the blue
    // skin.
    store->mPrefHandler()->tabletInfo_pref->maxWidth = 9000;
    store->savePref();
    click("kjjButton");
    click("tipsButton");
    click("blueRadio");
    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    EXPECT_EQ(platform.dialogs().openPanels().back().extensions, QStringList{"lorvan"});
    EXPECT_EQ(lv::test::dialogWindow(platform.dialogs().openPanels().back()), page->window())
        << "over the settings window";

    // The import puts back the exported document, saves it as the model's file and caches it in
    // the store. The switches come back as exported, with kjj and pressure on and tips off, while
    // the skin stays blue.
    EXPECT_EQ(store->mPrefHandler()->dictionaryForFile(), exported);
    EXPECT_EQ(tabletWidth(), 16000);
    EXPECT_EQ(documentFile(), exported) << "saved as the model's file";
    EXPECT_EQ(store->getPrefHandlerWithModelName(kModelKT202), store->mPrefHandler()) << "and cached for the engine";
    EXPECT_EQ(switches(), (std::array{true, false, false, true}));
    EXPECT_EQ(checkBoxes(), switches());
    EXPECT_EQ(globalFile().at("tipsEnable"), Value(false));
    EXPECT_EQ(global.skinIndex, 2) << "the skin stays";
    EXPECT_TRUE(button("blueRadio").isChecked());
    // A clean import shows no alert.
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(SettingsPageTest, ABinaryFileImports)
{
    openWith(kVpIdKT202);
    // The width is changed in memory only, since the export takes the document as it is now.
    store->mPrefHandler()->tabletInfo_pref->maxWidth = 16000;
    click("wheelButton");
    const QString xml = exportPath("xml.lorvan");
    ASSERT_NO_FATAL_FAILURE(exportTo(xml));
    QFile exported(xml);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray bytes = exported.readAll();
    // libplist reads the exported XML, then writes the same tree as a binary property list.
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    ASSERT_NE(root, nullptr);
    char* binary = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &binary, &length);
    plist_free(root);
    const QString file = writeFile("binary.lorvan", QByteArray(binary, int(length)));
    // The buffer from plist_to_bin is released with std::free once it has been copied into the
    // file.
    std::free(binary);

    store->mPrefHandler()->tabletInfo_pref->maxWidth = 9000;
    click("wheelButton");
    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    EXPECT_EQ(tabletWidth(), 16000);
    EXPECT_TRUE(global.wheelEnable);
    EXPECT_TRUE(button("wheelButton").isChecked());
}

TEST_F(SettingsPageTest, ASettingWithoutSwitchesTurnsThemAllOffAndSavesThat)
{
    global.kjjEnable = global.tipsEnable = global.wheelEnable = global.pressureEnable = true;
    openWith(kVpIdKT202);
    // The file's setting has no switch keys, so every switch turns off and that is saved. Its
    // skinIndex 2 and languageStr are ignored, so the skin stays at 0.
    const auto document = store->mPrefHandler();
    ASSERT_NO_FATAL_FAILURE(importFrom(
        writeFile("switches.lorvan",
                  PropertyList::toXml(Dictionary{{"setting", Dictionary{{"skinIndex", 2}, {"languageStr", "en"}}}}))));
    EXPECT_EQ(switches(), (std::array{false, false, false, false}));
    EXPECT_EQ(checkBoxes(), switches());
    for (const char* flag : {"kjjEnable", "tipsEnable", "wheelEnable", "pressureEnable"})
        EXPECT_EQ(globalFile().at(QString::fromLatin1(flag)), Value(false)) << flag;
    EXPECT_EQ(global.skinIndex, 0);
    EXPECT_FALSE(global.languageStr) << "nothing else of the setting is taken";
    EXPECT_EQ(store->mPrefHandler(), document) << "without a pref the document stays";
}

TEST_F(SettingsPageTest, WrongKindsOfValuesAreTakenAsTheDocumentsAndSwitchesDefaults)
{
    openWith(kVpIdKT202);
    // Every section has the wrong kind: text or a list where a dictionary belongs, and a number
    // where a dictionary belongs.
    const Dictionary pref{{"modelName", kModelKT202},
                          {"tabletInfo_pref", Dictionary{{"maxWidth", "wide"}, {"maxHeight", Array{}}}},
                          {"tablet_kjj_pref", "keys"},
                          {"tablet_gzqy_pref", Array{1, 2}},
                          {"pen_yg_pref", Dictionary{{"mBezier", 5}}}};
    // The text "YES", a list and the real 0.0 read as off, while the integer 1 reads as on, giving
    // false, false, true, false.
    const Dictionary setting{
        {"kjjEnable", "YES"}, {"tipsEnable", Array{}}, {"wheelEnable", 1}, {"pressureEnable", 0.0}};
    ASSERT_NO_FATAL_FAILURE(
        importFrom(writeFile("kinds.lorvan", PropertyList::toXml(Dictionary{{"pref", pref}, {"setting", setting}}))));
    ASSERT_TRUE(store->mPrefHandler());
    EXPECT_EQ(store->mPrefHandler()->modelName, kModelKT202);
    ASSERT_TRUE(store->mPrefHandler()->tabletInfo_pref);
    // The width given as the text "wide" falls back to the model's default, so it is positive.
    EXPECT_GT(store->mPrefHandler()->tabletInfo_pref->maxWidth, 0) << "the tablet's size takes the model's default";
    const MPrefHandler& shipped = *store->mDefaultPrefHandler();
    ASSERT_TRUE(store->mPrefHandler()->tablet_gzqy_pref);
    const MTabletGZQYPref& area = *store->mPrefHandler()->tablet_gzqy_pref;
    // getBoardModelWithDegrees finds a board for the current degrees, so the replaced area section
    // is usable.
    EXPECT_TRUE(area.getBoardModelWithDegrees(area.mBoardDegrees))
        << "a section of another kind takes the model's shipped section";
    EXPECT_EQ(store->mPrefHandler()->tablet_kjj_pref->toDictionary(), shipped.tablet_kjj_pref->toDictionary());
    EXPECT_EQ(store->mPrefHandler()->pen_yg_pref->mBezier->toDictionary(), shipped.pen_yg_pref->mBezier->toDictionary())
        << "so does a field of another kind";
    EXPECT_EQ(switches(), (std::array{false, false, true, false}));
}

TEST_F(SettingsPageTest, ADocumentWithoutSettingsOrWithAModelNameThatIsNoTextIsRefusedWhole)
{
    // Each file holds a setting with kjjEnable on, beside a pref that cannot stand. The pref is
    // either a model name alone, sections of the wrong kind only, or a model name that is a number
    // or a list.
    openWith(kVpIdKT202);
    const auto document = store->mPrefHandler();
    const Dictionary documentOnDisk = documentFile();
    const Dictionary globalOnDisk = globalFile();
    const Dictionary section{{"maxWidth", 16000.0}, {"maxHeight", 10000.0}};
    const struct {
        const char* name;
        Dictionary pref;
    } files[] = {
        {"only-a-model.lorvan", Dictionary{{"modelName", kModelKT202}}},
        {"only-wrong-sections.lorvan", Dictionary{{"modelName", kModelKT202}, {"tabletInfo_pref", "wide"}}},
        {"number-model.lorvan", Dictionary{{"modelName", 202}, {"tabletInfo_pref", section}}},
        {"list-model.lorvan", Dictionary{{"modelName", Array{kModelKT202}}, {"tabletInfo_pref", section}}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_NO_FATAL_FAILURE(importFrom(writeFile(
            QString::fromUtf8(f.name),
            PropertyList::toXml(Dictionary{{"pref", f.pref}, {"setting", Dictionary{{"kjjEnable", true}}}}))));
        EXPECT_EQ(store->mPrefHandler(), document);
        EXPECT_EQ(documentFile(), documentOnDisk);
        EXPECT_EQ(globalFile(), globalOnDisk);
        // kjjEnable stays off, because the setting half is not taken when the pref is refused.
        EXPECT_FALSE(global.kjjEnable) << "nothing of the file is taken";
        EXPECT_EQ(alertTexts().back(), "这个文件不是可以导入的设置文件。");
    }
    // One alert is shown per refused file.
    EXPECT_EQ(alertTexts().size(), std::size(files));
    for (const auto& alert : platform.dialogs().alerts())
        EXPECT_EQ(lv::test::dialogWindow(alert), page->window()) << "the import result opens over the settings window";
}

TEST_F(SettingsPageTest, OpenFunctionsOfAnImportedFileKeepOnlyInstalledApplicationsAndWebAddresses)
{
    // One entry sits under the system applications folder. Another sits in Documents, known to the
    // workspace but not installed.
    platform::DesktopEntry calculator;
    calculator.path = QStringLiteral("/usr/share/applications/calc.desktop");
    calculator.name = QStringLiteral("Calculator");
    platform.workspace().addDesktopEntry(calculator);
    // Downloaded beside the settings file: readable, but not installed.
    platform::DesktopEntry downloaded;
    downloaded.path = exportPath("Calculator.desktop");
    platform.workspace().addDesktopEntry(downloaded);
    openWith(kVpIdKT202);

    const std::shared_ptr<MPrefHandler> edited = lv::deepCopy(store->mPrefHandler());
    ASSERT_TRUE(edited->tablet_kjj_pref && edited->pen_kjj_pref);
    // Five keys of the first profile get targets: an installed entry, the downloaded one, a web
    // address, a plain file and a bare desktop file name.
    std::vector<std::shared_ptr<MPrefKJJKeyModel>>& keys = *edited->tablet_kjj_pref->mKJJs->front()->keyModels;
    ASSERT_GE(keys.size(), 5U);
    keys[0] = opening(calculator.path, "Calculator");
    keys[1] = opening(downloaded.path, "Calculator");
    keys[2] = opening(QStringLiteral("https://example.org/manual"), "Manual");
    keys[3] = opening(QStringLiteral("/home/user/notes.txt"), "Notes");
    keys[4] = opening(QStringLiteral("calc.desktop"), "Calculator");
    MPenKJJModel& pen = *edited->pen_kjj_pref->mKJJs->front();
    // The pen's two keys get a network share path and a desktop file that is not installed.
    pen.upKey = opening(QStringLiteral("smb://server/share/tool.desktop"), "Tool");
    pen.nibKey = opening(QStringLiteral("not-installed.desktop"), "Tool");
    const QString file = writeFile("open.lorvan", PropertyList::toXml(Dictionary{{"pref", edited->toDictionary()}}));

    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    // Keys are named from 1, so the keys at indexes 1 and 3 show as K2 and K4, followed by the
    // pen's upper button and tip.
    EXPECT_EQ(alertTexts(),
              std::vector<QString>{"导入的设置让这些按键打开的既不是已安装的应用程序，也不是网址，它们的功能已被"
                                   "清除：K2, K4, 笔上键, 笔尖"});
    const MPrefHandler& imported = *store->mPrefHandler();
    const std::vector<std::shared_ptr<MPrefKJJKeyModel>>& now = *imported.tablet_kjj_pref->mKJJs->front()->keyModels;
    EXPECT_EQ(now[0]->appPath, calculator.path);
    EXPECT_EQ(now[2]->appPath, QStringLiteral("https://example.org/manual"));
    EXPECT_EQ(now[4]->appPath, QStringLiteral("calc.desktop"));
    // A cleared key keeps its Open type and gets the name MKeyEvent_OpenApp, but has no target.
    for (const std::shared_ptr<MPrefKJJKeyModel>& cleared :
         {now[1], now[3], imported.pen_kjj_pref->mKJJs->front()->upKey,
          imported.pen_kjj_pref->mKJJs->front()->nibKey}) {
        EXPECT_EQ(cleared->mType, FunctionType::Open);
        EXPECT_FALSE(cleared->appPath);
        EXPECT_EQ(cleared->mName, QStringLiteral("MKeyEvent_OpenApp"));
    }
    // The saved document file drops the cleared target as well.
    const Value savedProfile = documentFile().at("tablet_kjj_pref")["mKJJs"].toArray().at(0);
    EXPECT_FALSE(savedProfile["keyModels"].toArray().at(1).toDictionary().contains("appPath"))
        << "the cleared target is gone from the saved file too";

    useLanguage("en");
    // A second import in English gives the same list in that language.
    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    EXPECT_EQ(alertTexts().back(), "These keys were set to open something that is neither an installed application "
                                   "nor a web address; their functions were cleared: K2, K4, Upper button, Pen tip");
}

// Files made to harm: a text far longer than any name or address anywhere, or a "pref" or "setting"
// of another kind beside a good entry. Each is refused whole, with the message of a file that cannot
// be imported, and nothing changes.
TEST_F(SettingsPageTest, AHostileFileIsRefusedWholeAndNothingChanges)
{
    openWith(kVpIdKT202);
    const auto document = store->mPrefHandler();
    const Dictionary documentOnDisk = documentFile();
    const Dictionary globalOnDisk = globalFile();

    const std::shared_ptr<MPrefHandler> named = lv::deepCopy(document);
    auto app = std::make_shared<MPrefAppModel>();
    // 2 MiB of text in an app name, inside a second profile added from the first.
    app->appName = QString(2 * 1024 * 1024, QLatin1Char('A'));
    app->bundleID = QStringLiteral("org.example.big");
    named->tablet_kjj_pref->addNewModelWithAppModel(app, named->tablet_kjj_pref->mKJJs->front());
    ASSERT_EQ(named->tablet_kjj_pref->mKJJs->size(), 2U);
    Dictionary keyed = documentOnDisk;
    // A key 8 KiB long, added at the document's top level.
    keyed.insert_or_assign(QString(8 * 1024, QLatin1Char('k')), 1);
    const Dictionary turnsOn{{"kjjEnable", true}, {"tipsEnable", true}};

    const struct {
        const char* name;
        Dictionary root;
        // What the log line names.
        const char* place;
    } files[] = {
        {"name.lorvan", Dictionary{{"pref", named->toDictionary()}, {"setting", turnsOn}}, "mAppInfo.appName"},
        {"key.lorvan", Dictionary{{"pref", keyed}, {"setting", turnsOn}}, "kkkk"},
        {"setting.lorvan",
         Dictionary{{"pref", documentOnDisk},
                    {"setting", Dictionary{{"kjjEnable", true}, {"note", QString(5000, QLatin1Char('n'))}}}},
         "setting.note"},
        {"pref-text.lorvan", Dictionary{{"pref", "KT202"}, {"setting", turnsOn}}, "\"pref\" is no dictionary"},
        {"pref-list.lorvan", Dictionary{{"pref", Array{1}}, {"setting", turnsOn}}, "\"pref\" is no dictionary"},
        {"setting-text.lorvan", Dictionary{{"pref", documentOnDisk}, {"setting", "on"}},
         "\"setting\" is no dictionary"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const QString file = writeFile(QString::fromUtf8(f.name), PropertyList::toXml(f.root));
        // Warnings are recorded for this iteration only, so each file's refusal is counted on its
        // own.
        RecordedMessages log(QtWarningMsg);
        ASSERT_NO_FATAL_FAILURE(importFrom(file));
        EXPECT_EQ(store->mPrefHandler(), document);
        EXPECT_EQ(documentFile(), documentOnDisk);
        EXPECT_EQ(globalFile(), globalOnDisk);
        // The switches stay off, though each file's setting would turn kjj and tips on.
        EXPECT_EQ(switches(), (std::array{false, false, false, false})) << "the switches stay";
        EXPECT_EQ(checkBoxes(), (std::array{false, false, false, false}));
        EXPECT_EQ(alertTexts().back(), "这个文件不是可以导入的设置文件。");
        // Exactly one warning names both the file and the refused place. It stays under 1000
        // characters, though the refused text is far longer.
        const QStringList refused = log.linesWith(file).filter(QString::fromUtf8(f.place));
        ASSERT_EQ(refused.size(), 1) << log.lines().join("\n").left(2000).toStdString();
        EXPECT_LT(refused.front().size(), 1000) << "the log line holds no whole text of the file";
    }
    EXPECT_EQ(alertTexts().size(), std::size(files));
}

// Every key of 400 profiles opens a file: the alert names four and counts the others, in both
// languages, and the log cuts a long target.
TEST_F(SettingsPageTest, ManyClearedKeysAreNamedAFewAndCounted)
{
    openWith(kVpIdKT202);
    const std::shared_ptr<MPrefHandler> edited = lv::deepCopy(store->mPrefHandler());
    MTabletKJJPref& keys = *edited->tablet_kjj_pref;
    for (std::shared_ptr<MPrefKJJKeyModel>& key : *keys.mKJJs->front()->keyModels)
        key = opening(QStringLiteral("/home/user/notes.txt"), "Notes");
    // Keys per profile, taken from the first profile after all of its keys were set to open a
    // plain file.
    const std::size_t perProfile = keys.mKJJs->front()->keyModels->size();
    ASSERT_GE(perProfile, 5U);
    constexpr int kProfiles = 400;
    for (int i = 1; i < kProfiles; ++i) {
        auto app = std::make_shared<MPrefAppModel>();
        app->appName = QStringLiteral("App %1").arg(i);
        app->bundleID = QStringLiteral("org.example.app%1").arg(i);
        // Each new profile is added from the first, and the count below shows that it takes the
        // first profile's file-opening keys.
        keys.addNewModelWithAppModel(app, keys.mKJJs->front());
        // Profiles without wheels keep the file within the size of a settings file.
        keys.mKJJs->back()->wheels.reset();
    }
    // "/home/user/" plus 4000 characters makes 4011 in all, the length the log line must name.
    const QString longTarget = QStringLiteral("/home/user/") + QString(4000, QLatin1Char('x'));
    keys.mKJJs->front()->keyModels->front() = opening(longTarget, "Notes");
    const QString file = writeFile("many.lorvan", PropertyList::toXml(Dictionary{{"pref", edited->toDictionary()}}));
    // The alert names four keys and counts the rest. With 8 keys a profile, that would be 400 × 8
    // − 4 = 3196.
    const QString more = QString::number(kProfiles * perProfile - 4);

    RecordedMessages log(QtWarningMsg);
    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    EXPECT_EQ(alertTexts(),
              std::vector<QString>{"导入的设置让这些按键打开的既不是已安装的应用程序，也不是网址，它们的功能已被"
                                   "清除：K1, K2, K3, K4，另有 "
                                   + more + " 个按键"});
    const QStringList cleared = log.linesWith(QStringLiteral("the imported settings open"));
    // One warning is logged per cleared key, the long one included.
    ASSERT_EQ(std::size_t(cleared.size()), kProfiles * perProfile);
    EXPECT_LT(cleared.front().size(), 400) << "the target is cut";
    EXPECT_TRUE(cleared.front().contains(QStringLiteral("/home/user/xxx")));
    EXPECT_TRUE(cleared.front().contains(QString::number(longTarget.size()))) << "and its length named";
    // The last profile's keys were cleared too.
    EXPECT_FALSE(store->mPrefHandler()->tablet_kjj_pref->mKJJs->back()->keyModels->front()->appPath);

    useLanguage("en");
    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    EXPECT_EQ(alertTexts().back(), "These keys were set to open something that is neither an installed application "
                                   "nor a web address; their functions were cleared: K1, K2, K3, K4 and "
                                       + more + " more");
}

TEST_F(SettingsPageTest, AFileThatHoldsNoSettingsChangesNothingAndSaysSo)
{
    global.pressureEnable = true;
    openWith(kVpIdKT202);
    const auto document = store->mPrefHandler();
    const Dictionary documentOnDisk = documentFile();
    const Dictionary globalOnDisk = globalFile();
    // A list at the root is refused, even though its one entry looks like a settings dictionary.
    Array listAtTheRoot;
    listAtTheRoot.push_back(Dictionary{{"setting", Dictionary{}}});
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {{"garbage.lorvan", QByteArray("\x00\x01garbage\xff", 10)},
                 {"array.lorvan", PropertyList::toXml(listAtTheRoot)},
                 {"unrelated.lorvan", PropertyList::toXml(Dictionary{{"name", "x"}})}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_NO_FATAL_FAILURE(importFrom(writeFile(QString::fromUtf8(f.name), f.bytes)));
        EXPECT_EQ(store->mPrefHandler(), document);
        EXPECT_EQ(documentFile(), documentOnDisk);
        EXPECT_EQ(globalFile(), globalOnDisk);
        // pressureEnable, set before opening, stays on after each refusal.
        EXPECT_EQ(switches(), (std::array{false, false, false, true}));
        EXPECT_EQ(alertTexts().back(), "这个文件不是可以导入的设置文件。");
    }
    EXPECT_EQ(alertTexts().size(), 3U);
}

// A well-formed settings file padded far beyond any real one is refused unread, and the user is told its
// size.
TEST_F(SettingsPageTest, AFileFarLargerThanAnySettingsFileIsRefusedNamingItsSize)
{
    openWith(kVpIdKT202);
    const auto document = store->mPrefHandler();
    const Dictionary documentOnDisk = documentFile();
    Dictionary pref = documentOnDisk;
    // 5 × 1024 × 1024 characters of padding push an otherwise valid file over 5 MiB.
    pref["padding"] = QString(5 * 1024 * 1024, QLatin1Char('x'));
    const QByteArray bytes = PropertyList::toXml(Dictionary{{"pref", pref}, {"setting", Dictionary{}}});
    ASSERT_GT(bytes.size(), 5 * 1024 * 1024);

    ASSERT_NO_FATAL_FAILURE(importFrom(writeFile("padded.lorvan", bytes)));
    EXPECT_EQ(store->mPrefHandler(), document);
    EXPECT_EQ(documentFile(), documentOnDisk);
    ASSERT_EQ(alertTexts().size(), 1U);
    // The size is shown in units of 1024 × 1024 bytes, with one decimal. Just over 5,242,880 bytes
    // reads 5.0, where counting in millions of bytes would read at least 5.2.
    EXPECT_EQ(alertTexts().back(), "这个文件有 5.0 MB，远大于任何设置文件，没有导入。");
    expectTranslated(QStringList{"这个文件有 %1 MB，远大于任何设置文件，没有导入。"});
}

// What is no file to read (a pipe, a folder, nothing at all) is refused at once with its own message, and
// the page goes on: the next good file imports. A pipe is never waited on (PipeWithoutWriter says when it
// had to end a wait).
TEST_F(SettingsPageTest, APipeAFolderOrAMissingFileIsRefusedAtOnceAndSaysWhy)
{
    global.pressureEnable = true;
    openWith(kVpIdKT202);
    const auto document = store->mPrefHandler();
    const Dictionary documentOnDisk = documentFile();
    const Dictionary globalOnDisk = globalFile();
    const QString notRegular = QStringLiteral("所选的不是普通文件（而是文件夹、管道或设备），没有读取。");

    // A named pipe that nothing writes to; opening it for reading would wait for a writer.
    const PipeWithoutWriter pipe(exportPath("pipe.lorvan"));
    ASSERT_TRUE(pipe.made());
    const QString folder = exportPath("folder.lorvan");
    // The folder has something inside, so it is not an empty one.
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {pipe.path(), notRegular},
        {folder, notRegular},
        {exportPath("gone.lorvan"), QStringLiteral("找不到所选的文件。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_NO_FATAL_FAILURE(importFrom(c.path));
        EXPECT_EQ(alertTexts().back(), c.message);
        EXPECT_EQ(store->mPrefHandler(), document);
        EXPECT_EQ(documentFile(), documentOnDisk);
        EXPECT_EQ(globalFile(), globalOnDisk);
    }
    EXPECT_EQ(alertTexts().size(), 3U);
    EXPECT_FALSE(pipe.hadToStepIn()) << "the pipe was waited on until the test's guard stood in as its writer";
    // The third text, for a file that exists but cannot be read, is not reached here but must be
    // translated too.
    expectTranslated(
        QStringList{notRegular, QStringLiteral("找不到所选的文件。"), QStringLiteral("无法读取所选的文件。")});

    ASSERT_NO_FATAL_FAILURE(importFrom(
        writeFile("good.lorvan", PropertyList::toXml(Dictionary{{"setting", Dictionary{{"kjjEnable", true}}}}))));
    // After three refusals the page still imports, and a good import adds no alert.
    EXPECT_TRUE(global.kjjEnable);
    EXPECT_EQ(alertTexts().size(), 3U);
}

TEST_F(SettingsPageTest, AnotherModelsSettingsAreRefusedWholeWithAMessage)
{
    openWith(kVpIdKT202);
    const auto document = store->mPrefHandler();
    const Dictionary globalOnDisk = globalFile();
    const QString file =
        writeFile("KT205.lorvan",
                  PropertyList::toXml(Dictionary{{"pref", Dictionary{{"modelName", kModelKT205}}},
                                                 {"setting", Dictionary{{"kjjEnable", true}, {"tipsEnable", true}}}}));
    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    EXPECT_EQ(store->mPrefHandler(), document);
    EXPECT_EQ(switches(), (std::array{false, false, false, false})) << "the switches of the refused file are not taken";
    EXPECT_EQ(globalFile(), globalOnDisk);
    // The message names the file's model and the current one.
    EXPECT_EQ(alertTexts(), std::vector<QString>{"这个设置文件属于KT205，不能导入到KT202。"});

    useLanguage("en");
    ASSERT_NO_FATAL_FAILURE(importFrom(file));
    EXPECT_EQ(alertTexts().back(), "These settings belong to a KT205 and cannot be imported into a KT202.");
}

TEST_F(SettingsPageTest, ACancelledPanelOrAPageThatLeftDoesNothing)
{
    openWith(kVpIdKT202);
    const QString file = exportPath("KT202.lorvan");
    click("exportButton");
    // Answering with nullopt stands for Cancel, so nothing is written.
    ASSERT_TRUE(platform.dialogs().answerSavePanel(std::nullopt));
    EXPECT_FALSE(QFile::exists(file));

    click("exportButton");
    click("importButton");
    // Both panels are left open and the page is destroyed before they are answered. The late
    // answers then write nothing and show nothing.
    page.reset();
    settle();
    ASSERT_TRUE(platform.dialogs().answerSavePanel(file));
    ASSERT_TRUE(platform.dialogs().answerOpenPanel(file));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(SettingsPageTest, WithoutATabletThereIsNothingToExportOrToImportADocumentInto)
{
    SimulatedTablet& tablet = plugAndFollow(kVpIdKT202);
    open();
    tablet.unplug();
    settle();
    // The store is made to follow the current device, which is now empty, so the store has none.
    store->followDevice(devices->curDevice());
    ASSERT_FALSE(store->curDevice());
    click("exportButton");
    EXPECT_TRUE(platform.dialogs().savePanels().empty());
    EXPECT_EQ(alertTexts(), std::vector<QString>{"未连接数位板"});

    ASSERT_NO_FATAL_FAILURE(importFrom(
        writeFile("KT202.lorvan", PropertyList::toXml(Dictionary{{"pref", Dictionary{{"modelName", kModelKT202}}},
                                                                 {"setting", Dictionary{{"kjjEnable", true}}}}))));
    // The import of a matching file is refused with a second alert, and its setting is not taken.
    EXPECT_EQ(alertTexts().size(), 2U);
    EXPECT_FALSE(global.kjjEnable);
}

// Clearing

TEST_F(SettingsPageTest, ClearingPutsTheModelsDefaultsAndTheFirstStartsSwitchesAndSkinInPlace)
{
    openWith(kVpIdKT202);
    // A saved width, kjj on and the white skin make up the state that clearing must undo.
    store->mPrefHandler()->tabletInfo_pref->maxWidth = 16000;
    store->savePref();
    click("kjjButton");
    click("whiteRadio");
    int themeChanges = 0;
    page->themeDidChange = [&themeChanges] { ++themeChanges; };

    click("cleanButton");
    // The document goes back to the model's default width and replaces the cached one in the
    // store.
    EXPECT_NE(tabletWidth(), 16000);
    EXPECT_EQ(store->getPrefHandlerWithModelName(kModelKT202), store->mPrefHandler());
    EXPECT_EQ(switches(), (std::array{false, false, false, false}));
    EXPECT_EQ(checkBoxes(), switches());
    EXPECT_EQ(global.skinIndex, 0);
    EXPECT_TRUE(button("grayRadio").isChecked());
    // Going back to the gray skin calls themeDidChange once.
    EXPECT_EQ(themeChanges, 1);
    EXPECT_EQ(globalFile().at("kjjEnable"), Value(false));
    EXPECT_EQ(globalFile().at("skinIndex"), Value(0));
}

// Every text of the page is in both languages.
TEST_F(SettingsPageTest, EveryTextHasItsTranslation)
{
    openWith(kVpIdKT220);
    // The source texts of the page, from the reset toasts and file messages to the stability grade
    // names.
    expectTranslated(
        QStringList{"重置成功", "重置失败", "无法保存设置文件。", "这个文件不是可以导入的设置文件。",
                    "这个设置文件属于%1，不能导入到%2。",
                    "导入的设置让这些按键打开的既不是已安装的应用程序，也不是网址，它们的功能已被清除：%1",
                    "导入的设置让这些按键打开的既不是已安装的应用程序，也不是网址，它们的功能已被清除：%1，"
                    "另有 %2 个按键",
                    "未连接数位板", "稳定性等级", "优", "良", "一般", "差"});
}

} // namespace
} // namespace lv::test
