/*
 * Drives the settings and about tab pages over a connected tablet and checks that what a user
 * changes on them reaches the running engine. SetUp fakes one display, connects the tablet and
 * registers the pages, but opens none. Each test first calls open, which loads a page by class
 * name and settles the scheduler. click, firstKeyDowns and touchPressure then act on that page or
 * the pen, and read back the synthetic desktop events. click searches the open page for its
 * button, so it only works after open.
 */
#include "support/DesktopEvents.h"
#include "support/Functions.h"
#include "support/Models.h"
#include "support/TabPagesRoad.h"

#include "common/core/LVNibRegistry.h"
#include "common/core/PropertyList.h"
#include "common/widgets/LVLanguageTextField.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MTabletKJJModel.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MContentTabVC.h"

#include <QAbstractButton>
#include <QDir>
#include <QRegularExpression>

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

// These class names are used both to load the pages in open and to unregister them in TearDown.
const QString kSettingsPage = QStringLiteral("MCommonSettingVC");
const QString kAboutPage = QStringLiteral("MCommonAboutVC");

// The settings and about tabs as the application registers them, over the whole road of a KT202 wired as
// the application wires it: what the user changes on a page reaches the running engine.
class SettingsPagesRoad : public ::testing::Test, public TabPagesRoad {
protected:
    void SetUp() override
    {
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        // ASSERT_NO_FATAL_FAILURE makes a failed connect end SetUp, so no test body runs against
        // an unconnected tablet.
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
        registerPages();
    }
    void TearDown() override
    {
        page.reset();
        LVNibRegistry::unregisterNib(kSettingsPage);
        LVNibRegistry::unregisterNib(kAboutPage);
    }

    // Assigning to page destroys any page opened before, so after two opens only the second one is
    // live. The scheduler is run until idle so that work queued while loading finishes before the
    // test inspects the page.
    MContentTabVC& open(const QString& className)
    {
        page = LVNibRegistry::loadFormNibWithName<MContentTabVC>(className);
        EXPECT_TRUE(page) << className.toStdString() << " is not registered";
        page->viewDidLoad();
        platform.scheduler().runUntilIdle();
        return *page;
    }
    // An ASSERT here returns only from this helper, not from the test. Running the scheduler
    // afterwards lets the click's effect reach the engine before the next pen report.
    void click(const char* name)
    {
        auto* button = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        platform.scheduler().runUntilIdle();
    }
    // The keys the first express key sends down.
    std::vector<std::int32_t> firstKeyDowns()
    {
        // Discards earlier events, so only this key press is counted.
        takeEvents();
        pen.pressKey(1);
        pen.releaseKeys();
        std::vector<std::int32_t> keys;
        for (const SyntheticEvent& event : takeEvents()) {
            // Only key downs are kept, so an empty result means the express key sent nothing.
            if (event.type == EventType::kKeyDown)
                keys.push_back(event.keyCode);
        }
        return keys;
    }
    // Hovers, touches at light pressure and lifts, then returns the pressure of the first left
    // mouse down. It returns nullopt when no mouse down was posted.
    std::optional<double> touchPressure()
    {
        takeEvents();
        pen.hover(8000, 5000);
        pen.touch(8000, 5000, PenActions::kLightPressure);
        pen.lift();
        for (const SyntheticEvent& event : takeEvents()) {
            if (event.type == EventType::kLeftMouseDown)
                return event.fields.at(EventField::kPressure);
        }
        return std::nullopt;
    }

    std::unique_ptr<MContentTabVC> page;
};

TEST_F(SettingsPagesRoad, TheApplicationRegistersBothPages)
{
    EXPECT_EQ(open(kSettingsPage).metaObject()->className(), kSettingsPage);
    EXPECT_EQ(open(kAboutPage).metaObject()->className(), kAboutPage);
    // page now holds the about page, because the second open replaced the settings page. The
    // version must read like "1.2.3(45)": three dot-separated numbers followed by a build number
    // in parentheses.
    const QString version = page->findChild<LVLanguageTextField*>(QStringLiteral("versionLab"))->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\(\\d+\\)$")).match(version).hasMatch())
        << version.toStdString();
    click("checkBtn");
    QWidget* updater = nullptr;
    // The firmware updater is its own top-level window, so it is searched among all top-level
    // widgets rather than under the page.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == QStringLiteral("MCommonFirmwareUpgradeWC"))
            updater = window;
    }
    ASSERT_NE(updater, nullptr) << "the about page opens the firmware updater";
    updater->close();
    // Delivers any deferred deletion the close queued, so the window does not outlive the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each switch is a toggle: a first click turns a feature off, and a second click restores the
// shipped behaviour on the very next report.
TEST_F(SettingsPagesRoad, TheSwitchesTakeEffectOnTheNextReport)
{
    open(kSettingsPage);
    const std::vector<std::int32_t> shipped = firstKeyDowns();
    ASSERT_FALSE(shipped.empty());
    // With tips on, the express key press above raised a toast, so the later empty check shows the
    // switch's effect.
    ASSERT_FALSE(takeToasts().isEmpty());
    const std::optional<double> light = touchPressure();
    ASSERT_TRUE(light);
    // A light touch must report less than full pressure, or the 1.0 expected with pressure off
    // would prove nothing.
    ASSERT_LT(*light, 1.0);

    click("kjjButton");
    EXPECT_TRUE(firstKeyDowns().empty()) << "express keys off";
    click("kjjButton");
    EXPECT_EQ(firstKeyDowns(), shipped);

    // Clears toasts left by the express-key clicks, so only toasts raised after tips is switched
    // off are counted.
    takeToasts();
    click("tipsButton");
    EXPECT_EQ(firstKeyDowns(), shipped);
    EXPECT_TRUE(takeToasts().isEmpty()) << "toasts off";

    click("pressureButton");
    EXPECT_EQ(touchPressure(), 1.0) << "pressure off: every touch is full";
    click("pressureButton");
    EXPECT_EQ(touchPressure(), light);
}

TEST_F(SettingsPagesRoad, SettingsSurviveAnExportAClearAndAnImportAndEachReachesTheEngine)
{
    open(kSettingsPage);
    document().tablet_kjj_pref->mKJJs->front()->keyModels->front() = shortcut(kKeyS, {kControlModifier}, "Save");
    // savePref pushes the edited document to the engine, so the first express key sends S before
    // the export.
    store->savePref();
    ASSERT_EQ(firstKeyDowns(), std::vector{kKeyS});
    ASSERT_TRUE(QDir().mkpath(platform.paths().documentsFolder()));
    const QString file = platform.paths().documentsFolder() + QStringLiteral("/KT202.lorvan");
    click("exportButton");
    // The export click leaves a save panel waiting; answering it with the file path performs the
    // export.
    ASSERT_TRUE(platform.dialogs().answerSavePanel(file));

    click("cleanButton");
    EXPECT_NE(firstKeyDowns(), std::vector{kKeyS}) << "the shipped function again";

    click("importButton");
    ASSERT_TRUE(platform.dialogs().answerOpenPanel(file));
    // The import finishes on the scheduler after the open panel is answered, so it is run until
    // idle before the keys are checked.
    platform.scheduler().runUntilIdle();
    EXPECT_EQ(firstKeyDowns(), std::vector{kKeyS}) << "the imported function, without a restart";
    // An empty alert list means the import raised no error dialog.
    EXPECT_TRUE(platform.dialogs().alerts().empty());
}

TEST_F(SettingsPagesRoad, AnImportOfValuesOfTheWrongKindsLeavesTheTabletWorking)
{
    open(kSettingsPage);
    const std::vector<std::int32_t> shipped = firstKeyDowns();
    ASSERT_FALSE(shipped.empty());
    // The current document's address is kept, so the test can tell that the import installed a new
    // document object rather than editing this one.
    const MPrefHandler* before = &document();
    // Every section has the wrong kind of value: a string for a width, an array for a pressure, a
    // string or an array where a dictionary is expected, a number for a list and a string for a
    // point.
    const Dictionary pref{{"modelName", kModelKT202},
                          {"tabletInfo_pref", Dictionary{{"maxWidth", "wide"}, {"maxPress", Array{}}}},
                          {"tablet_kjj_pref", "keys"},
                          {"tablet_gzqy_pref", Array{1, 2}},
                          {"pen_kjj_pref", Dictionary{{"mKJJs", 7}}},
                          {"pen_yg_pref", Dictionary{{"mBezier", Dictionary{{"start_point", "low"}}}}}};
    ASSERT_TRUE(QDir().mkpath(platform.paths().documentsFolder()));
    const QString file = platform.paths().documentsFolder() + QStringLiteral("/kinds.lorvan");
    ASSERT_TRUE(PropertyList::writeFile(file, Value(Dictionary{{"pref", pref}})));
    click("importButton");
    ASSERT_TRUE(platform.dialogs().answerOpenPanel(file));
    platform.scheduler().runUntilIdle();
    ASSERT_NE(&document(), before) << "the imported document is the one in use";

    takeEvents();
    pen.hover(8000, 5000);
    pen.touch(8000, 5000, PenActions::kLightPressure);
    pen.lift();
    pen.leave();
    // Any event at all shows the pen still maps to the desktop after the bad sections were
    // replaced.
    EXPECT_FALSE(takeEvents().empty()) << "the pen works on the model's shipped sections";
    EXPECT_EQ(firstKeyDowns(), shipped) << "express keys of the wrong kind are the model's shipped ones";
}

} // namespace
} // namespace lv::test
