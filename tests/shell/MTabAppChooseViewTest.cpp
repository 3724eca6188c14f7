/*
 * Checks MTabAppChooseView, the row of application icons over a page's profile list. The tests
 * cover which profile is selected and when the page delegate hears of it, how choosing an
 * application in the platform's app-chooser panel appends a profile, and how removing a profile
 * always keeps the default one. RecordingPage acts as the delegate and owns a document. The
 * fixture registers two desktop entries, parents the chooser to the page and shows the document's
 * list. Reports to the delegate arrive only through queued work, so tests settle after each
 * action.
 */
#include "shell/MTabAppChooseView.h"
#include "common/widgets/LVButton.h"
#include "common/widgets/LVImageView.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPenKJJPref.h"
#include "prefs/MTabletKJJPref.h"
#include "shell/MTabAppChooseViewDelegate.h"
#include "shell/MTabAppItem.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

const QString kEditorPath = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
const QString kPainterPath = QStringLiteral("/usr/share/applications/org.example.Painter.desktop");

// appName is the third dot-separated part of bundleID, so "org.example.Editor.desktop" gives
// "Editor".
std::shared_ptr<MPrefAppModel> application(const QString& bundleID, const QString& path)
{
    auto app = std::make_shared<MPrefAppModel>();
    app->appType = MPrefAppModel::kAppTypeUserAdded;
    app->bundleID = bundleID;
    app->appName = bundleID.section('.', 2, 2);
    app->appPath = path;
    return app;
}

// A page with the express-key profiles of a document: the default profile and one for the editor.
class RecordingPage : public QWidget, public MTabAppChooseViewDelegate {
public:
    RecordingPage()
    {
        auto defaultProfile = std::make_shared<MTabletKJJModel>();
        defaultProfile->mAppInfo = std::make_shared<MPrefAppModel>();
        auto editorProfile = std::make_shared<MTabletKJJModel>();
        editorProfile->mAppInfo = application("org.example.Editor.desktop", kEditorPath);
        document.mKJJs = lv::makeSharedList<MTabletKJJModel>({defaultProfile, editorProfile});
    }

    // insideChooser is set only while the test is inside a call to the chooser, so a report made
    // during that call fails the test. This shows that reports are deferred.
    void appChooseViewAppSelectChanged(MTabAppChooseView& chooser, std::int64_t index) override
    {
        EXPECT_TRUE(insideChooser == nullptr) << "told from inside the chooser's own call";
        reported.push_back(index);
        lastChooser = &chooser;
    }
    // Adds a profile for the new application to the document, passing along its first profile, and
    // returns the whole updated list for the chooser to show.
    std::optional<MTabAppProfileList> appChooseViewAddApp(MTabAppChooseView&,
                                                          const std::shared_ptr<MPrefAppModel>& app) override
    {
        added.push_back(app);
        document.addNewModelWithAppModel(app, document.mKJJs->front());
        return MTabAppProfileList(document.mKJJs);
    }

    MTabletKJJPref document;
    std::vector<std::int64_t> reported;
    std::vector<std::shared_ptr<MPrefAppModel>> added;
    MTabAppChooseView* lastChooser = nullptr;
    const void* insideChooser = nullptr;
};

// Matches an image by the end of its source path, "/<name>.svg".
bool shows(const LVImageView& view, const QString& name)
{
    return view.image().sourcePath().endsWith("/" + name + ".svg");
}

struct MTabAppChooseViewTest : ::testing::Test {
    void SetUp() override
    {
        // Registers the entries in the fake workspace, so the panel's choices resolve to an id and
        // a display name.
        for (const auto& [id, path, name] : {std::tuple{"org.example.Editor.desktop", kEditorPath, "Editor"},
                                             std::tuple{"org.example.Painter.desktop", kPainterPath, "Painter"}}) {
            lv::platform::DesktopEntry entry;
            entry.id = QString::fromLatin1(id);
            entry.path = path;
            entry.name = QString::fromLatin1(name);
            platform.workspace().addDesktopEntry(entry);
        }
        // Parented to the page, so the chooser is deleted along with it.
        chooser = new MTabAppChooseView(page.get());
        chooser->setATarget(page.get());
        show(page->document.mKJJs);
    }
    // Shows a list. The report it queues arrives during settle and is then cleared, so tests start
    // with no reports.
    template <class Profile>
    void show(const lv::SharedList<Profile>& list)
    {
        page->insideChooser = chooser;
        chooser->setupKJJs(MTabAppProfileList(list));
        page->insideChooser = nullptr;
        settle();
        page->reported.clear();
    }
    void settle() { platform.scheduler().runUntilIdle(); }
    // The user adds an application through the chooser's panel.
    void add(const std::function<void()>& userDoes)
    {
        page->insideChooser = chooser;
        chooser->addBtn().click();
        page->insideChooser = nullptr;
        ASSERT_TRUE(platform.appChooser().isShowing());
        EXPECT_FALSE(chooser->addBtn().isEnabled()) << "the button waits for the panel";
        userDoes();
        settle();
    }
    void select(std::int64_t index)
    {
        emit chooser->item(index)->clicked();
        settle();
        page->reported.clear();
    }
    // The default profile has no bundleID and is listed as "".
    std::vector<QString> bundleIDsInDocument() const
    {
        std::vector<QString> ids;
        for (const auto& profile : *page->document.mKJJs)
            ids.push_back(profile->mAppInfo->bundleID.value_or(QString()));
        return ids;
    }
    bool framedAsSelected(std::int64_t index) const
    {
        return shows(chooser->item(index)->ivborder(), "icon_tab_app_border_select");
    }

    lv::platform::FakePlatform platform;
    // Declared after platform, so the page and its chooser are destroyed before the fake platform.
    std::unique_ptr<RecordingPage> page = std::make_unique<RecordingPage>();
    MTabAppChooseView* chooser = nullptr;
};

TEST_F(MTabAppChooseViewTest, ShowingAListStartsOnTheDefaultProfileAndTellsThePageLater)
{
    // After the selection has moved to 1, showing the list again returns it to 0. The 0 is
    // reported only after settle.
    select(1);
    page->insideChooser = chooser;
    chooser->setupKJJs(MTabAppProfileList(page->document.mKJJs));
    page->insideChooser = nullptr;
    EXPECT_TRUE(page->reported.empty());
    settle();
    EXPECT_EQ(page->reported, std::vector<std::int64_t>{0});
    EXPECT_EQ(chooser->selectItem(), 0);
    // bundleIDs leaves out the default profile, and item(2) is null because there are two items.
    EXPECT_EQ(chooser->bundleIDs(), QStringList{"org.example.Editor.desktop"});
    ASSERT_NE(chooser->item(1), nullptr);
    EXPECT_EQ(chooser->item(2), nullptr);
    EXPECT_TRUE(framedAsSelected(0));
    EXPECT_FALSE(framedAsSelected(1));
    EXPECT_TRUE(shows(chooser->item(0)->ivIcon(), "icon_tab_app_default"));
    EXPECT_EQ(chooser->item(1)->toolTip(), "Editor");
}

TEST_F(MTabAppChooseViewTest, ClickingAnotherIconSelectsItAndClickingTheSelectedOneDoesNothing)
{
    emit chooser->item(1)->clicked();
    settle();
    EXPECT_EQ(page->reported, std::vector<std::int64_t>{1});
    EXPECT_TRUE(framedAsSelected(1));
    EXPECT_FALSE(framedAsSelected(0));
    // Clicking the icon that is already selected reports nothing. When several indexes are
    // selected at once, the last one is used.
    emit chooser->item(1)->clicked();
    settle();
    EXPECT_EQ(page->reported, std::vector<std::int64_t>{1});
    chooser->collectionViewDidSelectItems({1, 0});
    settle();
    EXPECT_EQ(page->reported, (std::vector<std::int64_t>{1, 0})) << "the last of several counts";
}

TEST_F(MTabAppChooseViewTest, ANewApplicationIsAppendedSelectedAndReportedAfterTheCallReturns)
{
    // The new application's profile is appended at index 2, selected and reported, and the Add
    // button is enabled again.
    add([&] { platform.appChooser().choose(kPainterPath); });
    ASSERT_EQ(page->added.size(), 1U);
    EXPECT_EQ(page->added[0]->bundleID, "org.example.Painter.desktop");
    EXPECT_EQ(bundleIDsInDocument(),
              (std::vector<QString>{"", "org.example.Editor.desktop", "org.example.Painter.desktop"}));
    EXPECT_EQ(page->reported, std::vector<std::int64_t>{2});
    EXPECT_EQ(chooser->selectItem(), 2);
    EXPECT_TRUE(framedAsSelected(2));
    EXPECT_EQ(chooser->bundleIDs(), (QStringList{"org.example.Editor.desktop", "org.example.Painter.desktop"}));
    EXPECT_TRUE(chooser->addBtn().isEnabled());
}

TEST_F(MTabAppChooseViewTest, AnApplicationThatHasAProfileOrACancelledPanelChangesNothing)
{
    // Three panel outcomes: an application that already has a profile, a cancel, and an empty
    // path. None of them adds a profile or reports anything, and the selection stays at 1.
    const struct {
        const char* name;
        std::function<void(lv::platform::FakeAppChooser&)> userDoes;
    } cases[] = {
        {"an application with a profile", [](auto& panel) { panel.choose(kEditorPath); }},
        {"cancelled", [](auto& panel) { panel.cancel(); }},
        {"no application entry", [](auto& panel) { panel.choose(QString()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(1);
        add([&] { c.userDoes(platform.appChooser()); });
        EXPECT_TRUE(page->added.empty());
        EXPECT_TRUE(page->reported.empty());
        EXPECT_EQ(chooser->selectItem(), 1);
        EXPECT_EQ(page->document.mKJJs->size(), 2U);
        EXPECT_EQ(chooser->item(2), nullptr);
        EXPECT_TRUE(chooser->addBtn().isEnabled());
    }
}

TEST_F(MTabAppChooseViewTest, ClearupEndsAnAddInProgressAndEnablesTheButton)
{
    chooser->addBtn().click();
    ASSERT_TRUE(platform.appChooser().isShowing());
    // clearup closes an open panel. After settle the button is enabled and nothing has been added.
    chooser->clearup();
    EXPECT_FALSE(platform.appChooser().isShowing());
    settle();
    EXPECT_TRUE(chooser->addBtn().isEnabled());
    EXPECT_TRUE(page->added.empty());
}

TEST_F(MTabAppChooseViewTest, RemovingNeverTakesTheDefaultProfile)
{
    // With the default profile selected, Remove changes nothing and leaves the button enabled.
    chooser->removeBtn().click();
    settle();
    EXPECT_EQ(page->document.mKJJs->size(), 2U);
    EXPECT_TRUE(page->reported.empty());
    EXPECT_TRUE(chooser->removeBtn().isEnabled());
}

TEST_F(MTabAppChooseViewTest, RemovingAnotherProfileTakesItOutOfThePagesListAndSelectsTheDefault)
{
    // Removal edits the document's own list object in place. The selection then goes back to 0,
    // and 0 is reported.
    const auto list = page->document.mKJJs;
    select(1);
    chooser->removeBtn().click();
    settle();
    EXPECT_EQ(page->document.mKJJs, list) << "the document's own list object";
    EXPECT_EQ(bundleIDsInDocument(), std::vector<QString>{""});
    EXPECT_TRUE(chooser->bundleIDs().isEmpty());
    EXPECT_EQ(page->reported, std::vector<std::int64_t>{0});
    EXPECT_EQ(chooser->item(1), nullptr);
    EXPECT_TRUE(framedAsSelected(0));
    EXPECT_TRUE(chooser->removeBtn().isEnabled());
}

TEST_F(MTabAppChooseViewTest, WithOnlyTheDefaultProfileAddingWorksAndRemovingDoesNothing)
{
    // With only the default profile left, Remove does nothing, while Add still appends at index 1.
    page->document.mKJJs->pop_back();
    show(page->document.mKJJs);
    chooser->removeBtn().click();
    settle();
    EXPECT_EQ(page->document.mKJJs->size(), 1U);
    EXPECT_TRUE(page->reported.empty());
    add([&] { platform.appChooser().choose(kEditorPath); });
    EXPECT_EQ(bundleIDsInDocument(), (std::vector<QString>{"", "org.example.Editor.desktop"}));
    EXPECT_EQ(page->reported, std::vector<std::int64_t>{1});
}

TEST_F(MTabAppChooseViewTest, PenButtonProfilesAreEditedInTheirOwnList)
{
    MPenKJJPref pens;
    auto defaultPen = std::make_shared<MPenKJJModel>();
    auto editorPen = std::make_shared<MPenKJJModel>();
    editorPen->mAppInfo = application("org.example.Editor.desktop", kEditorPath);
    pens.mKJJs = lv::makeSharedList<MPenKJJModel>({defaultPen, editorPen});
    // A pen list is shown the same way. Removing from it changes only that list, and the tablet
    // document keeps both of its profiles.
    show(pens.mKJJs);
    EXPECT_TRUE(shows(chooser->item(0)->ivIcon(), "icon_tab_app_default"))
        << "a default profile without an application";
    select(1);
    chooser->removeBtn().click();
    settle();
    ASSERT_EQ(pens.mKJJs->size(), 1U);
    EXPECT_EQ(pens.mKJJs->front(), defaultPen);
    EXPECT_EQ(page->document.mKJJs->size(), 2U);
}

TEST_F(MTabAppChooseViewTest, APageThatWentAwayIsToldNothingAndItsPanelIsEnded)
{
    // A click is queued while the panel is open, and then the page, with its chooser, is deleted.
    // Deleting it ends the panel, and settle then runs the queued work with the page gone.
    chooser->addBtn().click();
    emit chooser->item(1)->clicked();
    page.reset();
    EXPECT_FALSE(platform.appChooser().isShowing());
    settle();
}

} // namespace
