/*
 * Builds the pen-button page the way the application does and drives a simulated KT202 alongside
 * it, so a choice made on the page is checked against what the pen buttons post next. SetUp must
 * show the display and connect the tablet before it registers the pages and loads the page
 * controller, which then loads its view. `choose` finds a popup entry by name and activates it,
 * and `settle` runs the scheduler and flushes deferred deletions. Each test follows the same
 * order: choose on the page, settle, then press the button and read the events, toasts or
 * launches.
 */
#include "support/DesktopEvents.h"
#include "support/Models.h"
#include "support/TabPagesRoad.h"

#include "common/core/LVNibRegistry.h"
#include "common/widgets/LVPopUpButton.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "pages/pen/MPenView.h"
#include "pages/pen/MTabContentPenKJJVC.h"
#include "platform/fake/FakeDisplays.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "shell/MContentTabVC.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The pen-button page as the application makes it, over the store whose current document the input engine reads,
// and a simulated KT202 whose pen buttons the user presses after changing them on the page, with no restart.

namespace lv::test {
namespace {

using lv::platform::FakeDisplays;

class PenButtonPageRoad : public ::testing::Test, public TabPagesRoad {
protected:
    void SetUp() override
    {
        // A single 1600 by 1000 display, set before connecting so the tablet maps onto it.
        platform.displays().setDisplays({FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
        registerPages();
        std::unique_ptr<MContentTabVC> made =
            LVNibRegistry::loadFormNibWithName<MContentTabVC>(QStringLiteral("MTabContentPenKJJVC"));
        // `page` is null if the loaded controller is not the pen-button page type, which the next
        // assertion reports.
        page.reset(qobject_cast<MTabContentPenKJJVC*>(made.release()));
        ASSERT_TRUE(page) << "the application registers the pen-button page";
        page->viewDidLoad();
        settle();
    }
    void TearDown() override
    {
        // The page is dropped first so that any widgets it queued for deletion are destroyed by
        // the flush below, while the test still runs.
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void settle()
    {
        // Work the page schedules is run first, and the deletions that work queues are flushed
        // after it.
        platform.scheduler().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void choose(MPenView::KeyType type, const QString& name)
    {
        MPenView* pen = page->mPenView();
        ASSERT_NE(pen, nullptr);
        const auto& choices = *pen->popModels(type);
        for (std::size_t position = 0; position < choices.size(); ++position) {
            if (choices[position]->mName == name) {
                // Popup item 0 holds the button's title (see the application test below), so the
                // model at `position` is item `position` + 1.
                emit pen->row(type).mPopBtn().activated(int(position) + 1);
                settle();
                return;
            }
        }
        // Reached only when no choice carries exactly this name.
        FAIL() << "no entry " << name.toStdString();
    }

    std::unique_ptr<MTabContentPenKJJVC> page;
};

TEST_F(PenButtonPageRoad, AFunctionChosenOnThePageIsWhatThePenButtonPostsNext)
{
    pen.hover(8000, 5000);
    // The position the desktop got for the hover; the button events below are expected at it.
    const QPointF at = takeEvents().back().position;
    pen.pressButton(PenButton::Lower);
    pen.releaseButton();
    const std::vector<SyntheticEvent> shipped = takeEvents();
    ASSERT_FALSE(shipped.empty());
    // Only the first event is pinned, because the pointer samples that follow are not part of the
    // expectation.
    EXPECT_EQ(shipped.front(), middleDown(at)) << "the shipped middle click";

    choose(MPenView::kDownKey, QStringLiteral("撤销"));
    pen.pressButton(PenButton::Lower);
    const std::vector<SyntheticEvent> pressed = takeEvents();
    ASSERT_FALSE(pressed.empty());
    EXPECT_EQ(pressed.front(), keyDown(kKeyZ, kControl)) << "then the pen moves on, as with any key";
    pen.releaseButton();
    const std::vector<SyntheticEvent> released = takeEvents();
    ASSERT_FALSE(released.empty());
    EXPECT_EQ(released.front(), keyUp(kKeyZ));
    // Each use of the chosen function shows one toast with its name.
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("撤销")});

    choose(MPenView::kUpKey, QStringLiteral("鼠标中键"));
    pen.pressButton(PenButton::Upper);
    // Exactly one event: the middle press, with nothing before it.
    EXPECT_EQ(takeEvents(), std::vector{middleDown(at)}) << "the upper button, changed as well";
}

TEST_F(PenButtonPageRoad, AButtonThatOpensAnApplicationIsTitledWithItsNameAndOpensIt)
{
    const QString editorPath = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
    platform::DesktopEntry editor;
    editor.id = QStringLiteral("org.example.Editor.desktop");
    editor.path = editorPath;
    editor.name = QStringLiteral("Editor");
    platform.workspace().addDesktopEntry(editor);

    // Choosing this entry opens the application chooser instead of setting a function right away.
    choose(MPenView::kUpKey, QStringLiteral("MKeyEvent_OpenApp"));
    ASSERT_TRUE(platform.appChooser().isShowing());
    platform.appChooser().choose(editorPath);
    settle();
    // Item 0 is the button's title.
    EXPECT_EQ(page->mPenView()->row(MPenView::kUpKey).mPopBtn().itemText(0), QStringLiteral("Editor"))
        << "the application's name alone";

    pen.hover(8000, 5000);
    pen.pressButton(PenButton::Upper);
    pen.releaseButton();
    // The launch is recorded by the entry's id, not by its path.
    EXPECT_EQ(platform.workspace().launched(), QStringList{editor.id}) << "launched as the installed application";
}

TEST_F(PenButtonPageRoad, TheApplicationChooserNamesItsEntriesInTheInterfaceLanguage)
{
    const struct {
        QString language;
        QString filterName;
    } cases[] = {{QStringLiteral("zh-Hans"), QStringLiteral("应用程序")},
                 {QStringLiteral("en"), QStringLiteral("Applications")}};
    for (const auto& c : cases) {
        // The language is set before the chooser opens, so the chooser's filter uses it.
        languages.handler.setUserLanguage(c.language);
        choose(MPenView::kUpKey, QStringLiteral("MKeyEvent_OpenApp"));
        ASSERT_TRUE(platform.appChooser().isShowing()) << c.language.toStdString();
        EXPECT_EQ(platform.appChooser().lastFilterName(), c.filterName);
        // Cancelling closes the chooser, so the next case opens a fresh one.
        platform.appChooser().cancel();
        settle();
    }
}

} // namespace
} // namespace lv::test
