/*
 * Drives the main content view over the shell fixture's device manager, preference store and
 * themes, with simulated tablets plugged in. The tests cover which tab page opens and when, how
 * rows show their selection, which pages receive display and device changes, how the device labels
 * follow battery reports, the language and the current device, how a theme notification repaints,
 * and when the key-information window shows. Each test plugs a tablet before makeContent builds
 * the view. pick emits a row's click and then settle runs the queued work, so deferred effects can
 * be checked. The last test reads the shipped tab list from the main bundle.
 */
#include "ShellFixture.h"
#include "TemporaryBundle.h"

#include "common/core/Bundle.h"
#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNC.h"
#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "device/MHIDEventBridge.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/KJJInfoView.h"
#include "shell/MContentTabItemView.h"
#include "shell/MContentTabVC.h"
#include "shell/MContentVC.h"
#include "shell/MThemeManager.h"
#include "shell/ThemeSource.h"

#include <QDialog>
#include <QFile>
#include <QPointer>

namespace lv::test {
namespace {

// Device id of the wireless KT220 model used by the battery tests.
const QString kVpIdKT220 = QStringLiteral("65520-544");

// Builds one row of the MContentTab plist. type chooses the page class, and marked sets mSelceted,
// which decides which row is selected when the view loads. Only type and marked differ between
// rows.
Dictionary tabRow(std::int64_t type, bool marked)
{
    return Dictionary{{"icon", QStringLiteral("tab_about")},
                      {"selectIcon", QStringLiteral("tab_about_selected")},
                      {"mTitle", QStringLiteral("关于")},
                      {"mType", type},
                      {"mSelceted", marked}};
}

// A page that counts what the content view tells it.
class RecordingPage : public MContentTabVC {
public:
    // The counters let a test see which page each refresh reached.
    void refreshCurDevice() override { ++deviceRefreshes; }
    void refreshWhenScreensChanged() override { ++screenRefreshes; }
    int deviceRefreshes = 0;
    int screenRefreshes = 0;
};

// The content view of its own over the fixture's device manager, store and themes, with a tablet plugged in.
struct ContentTest : ShellFixture {
    // Starts the fixture's device manager before each test body, ahead of any plug or makeContent.
    void SetUp() override { devices->startWorking(); }
    // Builds a new content view. An optional maker replaces how tab pages are created. The fixed
    // size is set before viewDidLoad, so loading lays out at 960 by 600.
    MContentVC& makeContent(MContentVC::TabPageMaker maker = {})
    {
        content = std::make_unique<MContentVC>(*devices, *store, themes);
        if (maker)
            content->setTabPageMaker(std::move(maker));
        content->setFixedSize(960, 600);
        content->viewDidLoad();
        return *content;
    }
    // Finds a row by the object name "MContentTabItemView-<section>-<row>". A missing row fails
    // the test, but the pointer is still dereferenced, so callers ask only for rows that exist.
    MContentTabItemView& item(int section, int row) const
    {
        auto* view =
            content->findChild<MContentTabItemView*>(QStringLiteral("MContentTabItemView-%1-%2").arg(section).arg(row));
        EXPECT_NE(view, nullptr);
        return *view;
    }
    void pick(int section, int row)
    {
        emit item(section, row).clicked();
        settle();
    }
    // The label must exist; the result of findChild is used without a check.
    QString shown(const char* name) const
    {
        return content->findChild<LVLanguageTextField*>(QString::fromLatin1(name))->text();
    }
    // Gives an empty string when no page is open.
    QString openPage() const { return content->curTabVC() ? content->curTabVC()->objectName() : QString(); }

    std::unique_ptr<MContentVC> content;
};

TEST_F(ContentTest, TheMarkedTabOpensFirstAndEachTabOpensItsPage)
{
    plug(kVpIdKT202);
    makeContent();
    // In the shipped list, row (0,0) is marked, so it is selected and its page is open as soon as
    // the view has loaded, placed inside mTabContentView.
    EXPECT_EQ(content->selectIndexPath(), std::optional(MContentVC::IndexPath(0, 0)));
    EXPECT_EQ(openPage(), "MTabContentTabletKJJVC");
    EXPECT_EQ(content->curTabVC()->parentWidget()->objectName(), "mTabContentView");

    // Every step picks a row and checks four things: the new page opened, the page that left was
    // deleted, the new row shows its selected background, and the previous row has lost both its
    // background and mSelceted. The walk ends back at (0,0), so reopening the first page is
    // covered as well.
    const struct {
        int section, row;
        const char* page;
    } tabs[] = {{0, 1, "MTabContentTabletGZQYVC"}, {1, 0, "MTabContentPenKJJVC"}, {1, 1, "MTabContentPenYGTJVC"},
                {2, 0, "MCommonSettingVC"},        {2, 1, "MCommonAboutVC"},      {0, 0, "MTabContentTabletKJJVC"}};
    MContentVC::IndexPath previous{0, 0};
    for (const auto& tab : tabs) {
        // A QPointer becomes null when its page is deleted, which is how deletion is detected.
        const QPointer<MContentTabVC> leaving = content->curTabVC();
        pick(tab.section, tab.row);
        EXPECT_EQ(openPage(), tab.page);
        EXPECT_FALSE(leaving) << "the page that left is deleted";
        EXPECT_TRUE(item(tab.section, tab.row).ivSelectedBg().isVisibleTo(content.get()));
        EXPECT_FALSE(item(previous.first, previous.second).ivSelectedBg().isVisibleTo(content.get()));
        EXPECT_FALSE(item(previous.first, previous.second).mRow()->mSelceted);
        previous = {tab.section, tab.row};
    }
}

TEST_F(ContentTest, PickingTheOpenTabAgainKeepsItsPage)
{
    plug(kVpIdKT202);
    makeContent();
    const QPointer<MContentTabVC> page = content->curTabVC();
    // Picking the open row again leaves the same page object in place.
    pick(0, 0);
    EXPECT_TRUE(page);
    EXPECT_EQ(content->curTabVC(), page.data());
}

TEST_F(ContentTest, ATabOpensThePageRegisteredUnderItsClassName)
{
    int made = 0;
    // A factory registered in LVNibRegistry under a page's class name is what the tab uses, and
    // the counter shows that it runs once. It is unregistered after the pick so that other tests
    // get the usual page.
    LVNibRegistry::registerNib(QStringLiteral("MCommonAboutVC"), [&made] {
        ++made;
        return std::make_unique<RecordingPage>();
    });
    plug(kVpIdKT202);
    makeContent();
    pick(2, 1);
    LVNibRegistry::unregisterNib(QStringLiteral("MCommonAboutVC"));
    EXPECT_EQ(made, 1);
    EXPECT_NE(dynamic_cast<RecordingPage*>(content->curTabVC()), nullptr);
    EXPECT_EQ(openPage(), "MCommonAboutVC");
}

TEST_F(ContentTest, WithoutAMarkedRowNothingOpensUntilATabIsPicked)
{
    // The TemporaryBundle supplies its own MContentTab with one section of two unmarked rows, of
    // types 21 and 99. Type 21 opens MCommonAboutVC.
    TemporaryBundle bundle;
    bundle.write(
        "plist", "MContentTab",
        Array{Dictionary{{"mTitle", QStringLiteral("通用")}, {"rows", Array{tabRow(21, false), tabRow(99, false)}}}});
    plug(kVpIdKT202);
    makeContent();
    EXPECT_EQ(content->curTabVC(), nullptr);
    EXPECT_FALSE(content->selectIndexPath());

    pick(0, 0);
    EXPECT_EQ(openPage(), "MCommonAboutVC");
    const QPointer<MContentTabVC> about = content->curTabVC();
    pick(0, 1);
    // Type 99 has no page: the selection and selectType still move to it, but the page that is
    // already open stays.
    EXPECT_EQ(content->selectIndexPath(), std::optional(MContentVC::IndexPath(0, 1))) << "an unknown type is selected";
    EXPECT_EQ(static_cast<std::int64_t>(content->selectType()), 99);
    EXPECT_EQ(content->curTabVC(), about.data()) << "and its page stays";
}

TEST_F(ContentTest, OnlyTheFirstMarkedRowIsSelected)
{
    TemporaryBundle bundle;
    bundle.write(
        "plist", "MContentTab",
        Array{Dictionary{{"mTitle", QStringLiteral("通用")}, {"rows", Array{tabRow(20, true), tabRow(21, true)}}}});
    plug(kVpIdKT202);
    makeContent();
    EXPECT_EQ(openPage(), "MCommonSettingVC");
    EXPECT_FALSE(item(0, 1).ivSelectedBg().isVisibleTo(content.get()));
    pick(0, 1);
    EXPECT_EQ(openPage(), "MCommonAboutVC");
}

TEST_F(ContentTest, DisplayChangesReachTheWorkAreaPageOnly)
{
    plug(kVpIdKT202);
    std::map<QString, QPointer<RecordingPage>> pages;
    // The maker records each page under its class name, so the test can read each page's counters
    // after it is made.
    makeContent([&pages](ContentTabType, const QString& className) {
        auto* page = new RecordingPage;
        page->setObjectName(className);
        pages[className] = page;
        return page;
    });
    // Anything the first page received while loading becomes the baseline. A later store change
    // does not raise it, because that page is not the work-area page.
    const int loadRefreshes = pages["MTabContentTabletKJJVC"]->screenRefreshes;
    store->refreshWhenScreensChanged();
    EXPECT_EQ(pages["MTabContentTabletKJJVC"]->screenRefreshes, loadRefreshes);
    pick(0, 1);
    store->refreshWhenScreensChanged();
    // Only MTabContentTabletGZQYVC counts the store's screen change, while MTabContentPenYGTJVC
    // stays at 0 when it is open.
    EXPECT_EQ(pages["MTabContentTabletGZQYVC"]->screenRefreshes, 1);
    pick(1, 1);
    store->refreshWhenScreensChanged();
    EXPECT_EQ(pages["MTabContentPenYGTJVC"]->screenRefreshes, 0);

    // A device refresh on the content view is passed on to whichever page is open.
    content->refreshCurDevice();
    EXPECT_EQ(pages["MTabContentPenYGTJVC"]->deviceRefreshes, 1) << "the open page follows the device";
}

TEST_F(ContentTest, TheDeviceLabelsNameTheDeviceAndItsConnection)
{
    plug(kVpIdKT202);
    makeContent();
    EXPECT_EQ(shown("lbConnectDevice"), "KT202");
    EXPECT_EQ(shown("connectLab"), "已连接(USB)");
}

TEST_F(ContentTest, AWirelessTabletShowsItsBatteryLevelAsItChanges)
{
    SimulatedTablet& tablet = plug(kVpIdKT220);
    makeContent();
    // A wireless tablet's label adds its battery level in the current language's form. The
    // simulated KT220 starts at 80 percent.
    EXPECT_EQ(shown("lbConnectDevice"), "KT220(电量80%)");
    tablet.reportBattery(70);
    settle();
    EXPECT_EQ(shown("lbConnectDevice"), "KT220(电量70%)");
}

TEST_F(ContentTest, BothDeviceLabelsAreComposedAgainInEachNewLanguage)
{
    SimulatedTablet& tablet = plug(kVpIdKT220);
    // A language handler over the fake platform's defaults and system languages. It is set to
    // zh-Hans before the view is built, so the labels start in Chinese.
    LVLanguageHandler language(platform.userDefaults(), platform.systemLanguages());
    language.setUserLanguage(QStringLiteral("zh-Hans"));
    makeContent();
    ASSERT_EQ(shown("lbConnectDevice"), "KT220(电量80%)");
    QString connection = shown("connectLab");

    language.setUserLanguage(QStringLiteral("en"));
    EXPECT_EQ(shown("lbConnectDevice"), "KT220 (Battery 80%)");
    // The connection label keeps its connection kind in parentheses, and only the Chinese word
    // gives way to "Connected".
    EXPECT_EQ(shown("connectLab"), connection.replace(QStringLiteral("已连接"), QStringLiteral("Connected")));
    tablet.reportBattery(70);
    settle();
    EXPECT_EQ(shown("lbConnectDevice"), "KT220 (Battery 70%)") << "a battery change keeps the language";

    language.setUserLanguage(QStringLiteral("zh-Hans"));
    EXPECT_EQ(shown("lbConnectDevice"), "KT220(电量70%)");
    EXPECT_TRUE(shown("connectLab").startsWith(QStringLiteral("已连接(")));
}

TEST_F(ContentTest, AWirelessTabletThatHasNotToldItsLevelShowsItsNameOnly)
{
    // Plugged in by hand rather than with plug(), so the tablet can be made silent before plugIn.
    // It never reports a level, so the label shows only the name.
    tablets.push_back(std::make_unique<SimulatedTablet>(
        platform.hid(), platform.scheduler().mainQueue(),
        SimulatedTabletProfile::fromTemplate(*devices->supportDeviceWithVPID(kVpIdKT220), 3)));
    tablets.back()->setSilent(true);
    tablets.back()->plugIn();
    settle();
    makeContent();
    EXPECT_EQ(shown("lbConnectDevice"), "KT220");
}

TEST_F(ContentTest, AfterADeviceChangeOnlyTheNewDevicesBatteryShows)
{
    SimulatedTablet& wireless = plug(kVpIdKT220);
    makeContent();
    plug(kVpIdKT202);
    // The current device moves to KT202. After refreshCurDevice, battery reports from KT220 no
    // longer change the label.
    devices->setCurDevice(devices->connectedDeviceWithVPID(kVpIdKT202));
    settle();
    content->refreshCurDevice();
    EXPECT_EQ(shown("lbConnectDevice"), "KT202");
    wireless.reportBattery(50);
    settle();
    EXPECT_EQ(shown("lbConnectDevice"), "KT202") << "the wireless tablet is no longer observed";
}

TEST_F(ContentTest, TheBatteryObservationMovesWithTheCurrentDeviceAndEndsWhenItLeaves)
{
    plug(kVpIdKT202);
    makeContent();
    SimulatedTablet& wireless = plug(kVpIdKT220);
    // The observation follows the current device to KT220. Once KT220 is unplugged and KT202 is
    // current again, KT220's reports after it is plugged back in are ignored.
    devices->setCurDevice(devices->connectedDeviceWithVPID(kVpIdKT220));
    settle();
    content->refreshCurDevice();
    wireless.reportBattery(50);
    settle();
    EXPECT_EQ(shown("lbConnectDevice"), "KT220(电量50%)");

    wireless.unplug();
    settle();
    devices->setCurDevice(devices->connectedDeviceWithVPID(kVpIdKT202));
    settle();
    content->refreshCurDevice();
    EXPECT_EQ(shown("lbConnectDevice"), "KT202");
    wireless.plugIn();
    settle();
    wireless.reportBattery(40);
    settle();
    EXPECT_EQ(shown("lbConnectDevice"), "KT202") << "a device that came back is not the current one";
}

TEST_F(ContentTest, TheStoreKeepsTheCurrentDocumentTheEngineUses)
{
    plug(kVpIdKT202);
    // The store loads the document before the view exists. Refreshing on the same device keeps the
    // same MPrefHandler object.
    store->loadPrefWithDevice(devices->curDevice());
    const std::shared_ptr<MPrefHandler> document = store->mPrefHandler();
    makeContent();
    content->refreshCurDevice();
    EXPECT_EQ(store->curDevice(), devices->curDevice());
    EXPECT_EQ(store->mPrefHandler(), document) << "the document in memory is not read again";
}

TEST_F(ContentTest, ASkinChangeRepaintsTheListAndLabelsAtOnce)
{
    plug(kVpIdKT202);
    makeContent();
    auto theme = std::make_shared<MThemeManager>();
    theme->leftFunctionBackgroundColor = QStringLiteral("#102030");
    theme->leftFunctionTitleColor = QStringLiteral("#a0b0c0");
    theme->functionTextColor = QStringLiteral("#405060");
    theme->leftFunctionIconExtension = QStringLiteral("_blue");
    theme->leftFunctionSelectImage = QStringLiteral("tab_select_blue");
    // A theme posted through LVNC takes effect without settle: the background, the titles of
    // unselected rows, the icons with the skin's extension, and the connection label's colour. The
    // selected row (0,0) keeps a white title.
    LVNC::postNotificationName(MRefreshWhenThemeChangedNoti, std::shared_ptr<const MThemeManager>(theme));

    EXPECT_EQ(content->backgroundColor().name(), "#102030");
    EXPECT_EQ(item(1, 0).lbTitle().palette().color(QPalette::WindowText).name(), "#a0b0c0");
    EXPECT_EQ(item(0, 0).lbTitle().palette().color(QPalette::WindowText).name(), "#ffffff") << "the selected row";
    EXPECT_FALSE(item(1, 0).ivIcon().image().isNull());
    EXPECT_EQ(content->findChild<LVLanguageTextField*>("connectLab")->palette().color(QPalette::WindowText).name(),
              "#405060");
}

TEST_F(ContentTest, TheKeyInformationWindowOpensAndClosesOnTheEnginesRequest)
{
    plug(kVpIdKT202);
    makeContent();
    // A close request when no window exists still creates the window, hidden.
    MHIDEventBridge::postOpenKeyFunctionViewNoti(false);
    ASSERT_NE(content->kjjInfoWC(), nullptr) << "a close request makes the window";
    EXPECT_FALSE(content->kjjInfoWC()->isVisible());
    EXPECT_EQ(content->kjjInfoWC()->objectName(), "MTabTableKJJInfoWindowController");

    // Another dialog opened on the content view must still be visible after the key window is
    // shown and closed.
    QDialog otherDialog(content.get());
    otherDialog.open();
    MHIDEventBridge::postOpenKeyFunctionViewNoti(true);
    MTabTableKJJInfoWindowController* const window = content->kjjInfoWC();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_NE(window->infoView(), nullptr);
    // The first key text shows the localized name of the first key in the store's current KJJ
    // profile.
    const auto shownProfile = store->mPrefHandler()->tablet_kjj_pref->getCurKJJS();
    EXPECT_EQ(window->infoView()->outlet("k1Lab")->text(),
              LVLocalizedString(shownProfile->keyModels->front()->mName.value_or(QString())))
        << "the profile shown on the express-key page";
    MHIDEventBridge::postOpenKeyFunctionViewNoti(false);
    // Closing hides the same window object instead of deleting it.
    EXPECT_EQ(content->kjjInfoWC(), window) << "the window is kept";
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(otherDialog.isVisible()) << "closing the window leaves other dialogs alone";
}

// The shipped tab list: every row has its icons in every skin and every text is in both tables.
TEST(ShippedContentTab, EveryRowHasItsIconsAndTitlesInBothLanguages)
{
    // Reads the main bundle's tab list and LVTheme skins. For both language tables, every section
    // and row title must be present. Every row type must have a page class. Every row must have
    // its select icon, and every row must have its icon with each skin's
    // leftFunctionIconExtension.
    const Bundle& bundle = Bundle::main();
    const auto sections = MContentTabDataSource::loadTab(bundle);
    ASSERT_EQ(sections.size(), 3U);
    const std::optional<Value> skins = bundle.plist(QStringLiteral("LVTheme"));
    ASSERT_TRUE(skins && skins->isDictionary());
    int marked = 0;
    for (const QString& language : {QStringLiteral("zh-Hans"), QStringLiteral("en")}) {
        const auto table = bundle.strings(language);
        ASSERT_TRUE(table);
        for (const auto& section : sections) {
            EXPECT_TRUE(table->contains(section->mTitle)) << qPrintable(language + ' ' + section->mTitle);
            for (const auto& row : section->rows) {
                EXPECT_TRUE(table->contains(row->mTitle)) << qPrintable(language + ' ' + row->mTitle);
                EXPECT_TRUE(MContentVC::tabPageClassName(row->mType)) << qPrintable(row->mTitle);
                EXPECT_FALSE(bundle.imagePath(row->selectIcon).isEmpty()) << qPrintable(row->selectIcon);
                for (const auto& [index, skin] : skins->toDictionary()) {
                    const QString extension =
                        skin.toDictionary().at(QStringLiteral("leftFunctionIconExtension")).toString();
                    EXPECT_FALSE(bundle.imagePath(row->icon + extension).isEmpty())
                        << qPrintable(row->icon + extension);
                }
                marked += row->mSelceted ? 1 : 0;
            }
        }
    }
    // The language loop runs twice over the same rows, so one marked row is counted 2 times.
    EXPECT_EQ(marked, 2) << "one marked row, counted in each language";
    EXPECT_EQ(sections[0]->rows[0]->mType, ContentTabType::TabletKJJ) << "the express keys open first";
    EXPECT_TRUE(sections[0]->rows[0]->mSelceted);
}

} // namespace
} // namespace lv::test
