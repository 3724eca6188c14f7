/*
 * Drives the express-key page end to end. SetUp connects the KT202, registers the pages, builds
 * the content view at 960 x 600 and takes the page from its first tab. It then drains the events
 * and toasts that setup produced. Each test picks a control on the page's board view, then either
 * chooses an entry in its pull-down through choose or fills a custom dialog through enterControlZ.
 * Finally it presses the simulated key or turns the wheel and compares the posted key events and
 * toasts. After each user step, settle runs the fake scheduler and deferred deletes, so the change
 * has been applied before the pen acts.
 */
#include "support/DesktopEvents.h"
#include "support/Models.h"
#include "support/OpenList.h"
#include "support/TabPagesRoad.h"

#include "common/widgets/WidgetTestSupport.h"
#include "pages/keys/KeyPresses.h"

#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVPopUpButton.h"
#include "common/widgets/MHighlightedImageBtn.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/MKeyCusWindowController.h"
#include "pages/keys/MKeyInputButton.h"
#include "pages/keys/MTabContentTabletKJJVC.h"
#include "pages/keys/MTabletKeyKJJView.h"
#include "pages/keys/MTabletWheelKJJView.h"
#include "pages/keys/MWheelCusWindowController.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "platform/fake/FakeDisplays.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "shell/MContentVC.h"
#include "shell/MTabletBoardView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The express-key page as the application wires it: the page registered by the application, opened by the content
// view over the store whose current document the input engine reads, and a simulated KT202 whose keys the user
// presses after changing them on the page, with no restart in between.

namespace lv::test {
namespace {

class ExpressKeyPageRoad : public ::testing::Test, public TabPagesRoad {
protected:
    void SetUp() override
    {
        platform.displays().setDisplays(
            {platform::FakeDisplays::display(1, QStringLiteral("eDP-1"), {0, 0, 1600, 1000}, true)});
        ASSERT_NO_FATAL_FAILURE(connect(kModelKT202));
        registerPages();
        // The manager, store and themes come from TabPagesRoad.
        content = std::make_unique<MContentVC>(*manager, *store, themes);
        content->setFixedSize(960, 600);
        content->show();
        // viewDidLoad is called directly after show, and settle then runs the work it scheduled.
        content->viewDidLoad();
        settle();
        // qobject_cast yields null if the first tab holds another page type, and the assertion
        // below reports that.
        page = qobject_cast<MTabContentTabletKJJVC*>(content->curTabVC());
        ASSERT_NE(page, nullptr) << "the first tab opens the registered express-key page";
        // Draining here leaves each test only the events and toasts its own steps cause.
        takeEvents();
        takeToasts();
    }
    void TearDown() override
    {
        // The content view goes first, and the flush then destroys the widgets queued for deletion
        // before the next test starts.
        content.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void settle()
    {
        platform.scheduler().runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Finds the entry by name in the choices list and activates pull-down item entry + 1, because
    // item 0 is the title. For example, the entry at index 2 activates item 3. If no entry
    // matches, the helper fails.
    template <class Panel, class List>
    void choose(Panel& panel, const List& choices, int row, const QString& name)
    {
        for (std::size_t entry = 0; entry < choices->size(); ++entry) {
            if ((*choices)[entry]->mName == name) {
                emit panel.item(row)->mPopBtn().activated(int(entry) + 1);
                settle();
                return;
            }
        }
        FAIL() << "no entry " << name.toStdString();
    }
    void pick(const char* button)
    {
        // The button is found by object name on the current board view, for example "keyButton1"
        // for express key 1, and clicking it selects the key whose row the list then shows.
        page->curBoardView()->findChild<MHighlightedImageBtn*>(QString::fromLatin1(button))->click();
        settle();
    }
    void enterControlZ(KeyComboControls& combo, QDialog& dialog)
    {
        // Turns on the Control modifier and clicks the key input button to start capture. It then
        // activates the dialog so that it receives keys, and presses Z while the pointer is over
        // the input button.
        combo.ctrlBtn().click();
        combo.keyInputBtn().click();
        ASSERT_TRUE(activate(dialog));
        enter(&combo.keyInputBtn());
        pressKey(dialog, KEY_Z);
        leave(&combo.keyInputBtn());
    }

    std::unique_ptr<MContentVC> content;
    MTabContentTabletKJJVC* page = nullptr;
};

TEST_F(ExpressKeyPageRoad, AFunctionChosenOnThePageIsWhatTheKeyPostsNext)
{
    pen.pressKey(1);
    pen.releaseKeys();
    // Before any change, key 1 posts the shipped Control+Z.
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyZ, kControl), keyUp(kKeyZ)})) << "the shipped undo";
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("撤销")});

    pick("keyButton1");
    // After picking key 1, row 0 of the key list belongs to it.
    LVPopUpButton& k1 = page->keyKjjView()->item(0)->mPopBtn();
    const QStringList offered = openListChoices(k1);
    // The list offered to the user leaves out the title item, so it is one shorter than the
    // pull-down's count.
    EXPECT_EQ(offered.size(), k1.count() - 1) << "the title item is no choice";
    EXPECT_EQ(offered.count(QStringLiteral("撤销")), 1) << "the function the key holds is offered once";
    choose(*page->keyKjjView(), page->keyKjjView()->pref_keyKjjs(), 0, QStringLiteral("复制"));
    pen.pressKey(1);
    pen.releaseKeys();
    constexpr std::int32_t kKeyC = 8;
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyC, kControl), keyUp(kKeyC)}));
    EXPECT_EQ(takeToasts(), QStringList{QStringLiteral("复制")});
}

TEST_F(ExpressKeyPageRoad, ACombinationCapturedInTheCustomKeyDialogIsWhatTheKeyPostsNext)
{
    pick("keyButton3");
    // Row 2 of the list belongs to key 3, picked above.
    choose(*page->keyKjjView(), page->keyKjjView()->pref_keyKjjs(), 2, QStringLiteral("自定义按键"));
    MKeyCusWindowController* dialog = page->keyCusWC();
    ASSERT_NE(dialog, nullptr);
    enterControlZ(dialog->combo(), *dialog);
    // Shift is added after the capture, so the saved combination carries both modifiers.
    dialog->combo().shiftBtn().click();
    dialog->saveBtn().click();
    settle();
    pen.pressKey(3);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyZ, kShift | kControl), keyUp(kKeyZ)}));
}

TEST_F(ExpressKeyPageRoad, ACustomWheelGroupPostsItsOneDirectionAndNothingTheOtherWay)
{
    pick("wheelButton");
    choose(*page->wheelKjjView(), page->wheelKjjView()->wheelGroupPrefs(), 0, QStringLiteral("自定义滚轮"));
    MWheelCusWindowController* dialog = page->wheelCusWC();
    ASSERT_NE(dialog, nullptr);
    // Only the left direction gets a combination, and the right one stays empty.
    enterControlZ(dialog->left(), *dialog);
    dialog->saveBtn().click();
    settle();
    ASSERT_EQ(document().tablet_kjj_pref->curWheelGroupIndex, 0) << "the edited group is the active one";

    pen.turnWheel(WheelTurn::Left);
    pen.releaseKeys();
    EXPECT_EQ(takeEvents(), (std::vector{keyDown(kKeyZ, kControl), keyUp(kKeyZ)}));
    // The toast from the left turn is drained, so the empty check below sees only the right turn.
    takeToasts();
    pen.turnWheel(WheelTurn::Right);
    pen.releaseKeys();
    EXPECT_TRUE(takeEvents().empty()) << "the empty direction posts nothing";
    EXPECT_TRUE(takeToasts().isEmpty());
}

} // namespace
} // namespace lv::test
