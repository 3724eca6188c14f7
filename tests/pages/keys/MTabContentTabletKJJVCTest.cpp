/*
 * Exercises the express-key page for a tablet device: it loads the page, picks keys and the wheel
 * on the board view, chooses functions from the row menus, and opens the custom key and wheel
 * dialogs the page owns. The tests check each panel's visibility and placement on the board, and
 * that the panels hold the shown profile's own lists. They also check that choice-list entries are
 * copied into the profile rather than shared, and that saves reach both the preference document
 * and the settings file. Closing a dialog, changing the device, destroying the page or removing
 * the profile before a save must leave the document and the file unchanged.
 */
#include "ExpressKeyPageFixture.h"
#include "common/widgets/WidgetTestSupport.h"
#include "pages/keys/KeyPresses.h"

#include "common/widgets/LVLanguageButton.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/MKeyCusWindowController.h"
#include "pages/keys/MKeyInputButton.h"
#include "pages/keys/MWheelCusWindowController.h"
#include "prefs/MPrefKJJWheelModel.h"
#include "shell/MContentVC.h"
#include "shell/MTabAppChooseView.h"
#include "shell/MTabAppItem.h"
#include "shell/MTabTableKJJInfoWindowController.h"

#include <QLineEdit>
#include <QPointer>

namespace lv::test {
namespace {

// The same path is registered with the fake workspace and picked in the fake application chooser,
// so the stored appPath can be compared against it.
const QString kEditorPath = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");

// Builds a KeyAlt key whose name is its combination text, the form a saved custom key takes.
std::shared_ptr<MPrefKJJKeyModel> customKey(std::int32_t keycode, std::vector<std::int64_t> group, const QString& name)
{
    auto key = std::make_shared<MPrefKJJKeyModel>();
    key->mType = lv::FunctionType::KeyAlt;
    key->keycode = keycode;
    key->m_eventFlags_Group = std::move(group);
    key->mName = name;
    return key;
}

struct ExpressKeyPageTest : ExpressKeyPageFixture {
    // Moving the panel's geometry by the negated board-view position gives the panel's frame
    // relative to the board, so the expected rectangles do not depend on where the board sits in
    // the page.
    QRect panelFrameOnBoard(const QWidget& panel) const
    {
        return panel.geometry().translated(-page->curBoardView()->pos());
    }
    MKeyCusWindowController& keyDialog()
    {
        // EXPECT_NE records the failure but the dereference still follows, so callers must have
        // opened the dialog first, for example by choosing the custom key entry.
        EXPECT_NE(page->keyCusWC(), nullptr);
        return *page->keyCusWC();
    }
    // The user makes the dialog's combination Control and the key Z.
    void enterControlZ(KeyComboControls& combo, QDialog& dialog)
    {
        // Each box is clicked only when not ticked, since a second click would untick it; the
        // dialog is activated before the press because the box ignores keys otherwise, and the
        // pointer leaves afterwards so later presses do not reach the box.
        if (!combo.ctrlBtn().isChecked())
            combo.ctrlBtn().click();
        if (!combo.keyInputBtn().isChecked())
            combo.keyInputBtn().click();
        ASSERT_TRUE(activate(dialog));
        enter(&combo.keyInputBtn());
        pressKey(dialog, KEY_Z);
        leave(&combo.keyInputBtn());
    }
};

TEST_F(ExpressKeyPageTest, AKeyPickShowsTheKeyPanelWhereThatKeysFrameSaysAndLeavesItForAKeyWithoutOne)
{
    loadPage(kVpIdKT201);
    ASSERT_NE(page->keyKjjView(), nullptr);
    EXPECT_FALSE(page->keyKjjView()->isVisible());
    EXPECT_FALSE(page->wheelKjjView()->isVisible());
    // Before any pick, the key panel sits at the board's default frame, (164, 36).
    EXPECT_EQ(panelFrameOnBoard(*page->keyKjjView()), QRect(164, 36, 320, 152)) << "first at mDefault";

    pickKey(1);
    EXPECT_TRUE(page->keyKjjView()->isVisible());
    EXPECT_FALSE(page->wheelKjjView()->isVisible());
    EXPECT_EQ(panelFrameOnBoard(*page->keyKjjView()), QRect(164, 128, 320, 152)) << "key 1 has its own frame";

    // Kind index 99 has no frame of its own, so the key panel stays at key 1's frame (164, 128);
    // the wheel panel keeps its frame at (164, 67).
    page->contentKeyActionWithType(MTabletBoardView::kKeyKind, 99, 1);
    EXPECT_TRUE(page->keyKjjView()->isVisible());
    EXPECT_EQ(panelFrameOnBoard(*page->keyKjjView()), QRect(164, 128, 320, 152)) << "no frame: it stays";
    EXPECT_EQ(panelFrameOnBoard(*page->wheelKjjView()), QRect(164, 67, 320, 152));
}

TEST_F(ExpressKeyPageTest, AWheelPickHidesTheKeyPanelAndAClickOnThePageHidesBothAndLetsTheButtonGo)
{
    loadPage();
    pickKey(2);
    // Picking the wheel hides the key panel, so at most one panel shows at a time.
    pickWheel();
    EXPECT_TRUE(page->wheelKjjView()->isVisible());
    EXPECT_FALSE(page->keyKjjView()->isVisible());

    // A click inside the wheel panel keeps it.
    mouse(page->wheelKjjView(), QEvent::MouseButtonPress);
    mouse(page->wheelKjjView(), QEvent::MouseButtonRelease);
    EXPECT_TRUE(page->wheelKjjView()->isVisible());

    // A click on the content view outside both panels hides both and turns the last selected board
    // button Off.
    mouse(page->mContentView(), QEvent::MouseButtonPress);
    mouse(page->mContentView(), QEvent::MouseButtonRelease);
    EXPECT_FALSE(page->wheelKjjView()->isVisible());
    EXPECT_FALSE(page->keyKjjView()->isVisible());
    ASSERT_TRUE(page->curBoardView()->lastSelectBtn);
    EXPECT_EQ(page->curBoardView()->lastSelectBtn->state(), MHighlightedImageBtn::State::Off);

    // A click inside the key panel reaches the page.
    pickKey(1);
    mouse(page->keyKjjView(), QEvent::MouseButtonPress);
    mouse(page->keyKjjView(), QEvent::MouseButtonRelease);
    EXPECT_FALSE(page->keyKjjView()->isVisible());
}

TEST_F(ExpressKeyPageTest, ThePanelsShowTheShownProfilesRowsAndTheWheelsCentreKey)
{
    loadPage();
    // The default profile has 8 key rows, K1 to K8, and 3 wheel rows, with K9 as the wheel's
    // centre key. The panels hold the profile's own shared lists (pointer equality), so row edits
    // reach the document without copying.
    EXPECT_EQ(page->keyKjjView()->rowCount(), 8);
    EXPECT_EQ(page->keyKjjView()->item(0)->lbKeyNum().text(), "K1");
    EXPECT_EQ(page->keyKjjView()->item(7)->lbKeyNum().text(), "K8");
    EXPECT_EQ(keyRowTitle(0), LVLocalizedString("撤销"));
    EXPECT_EQ(page->wheelKjjView()->rowCount(), 3);
    EXPECT_EQ(page->wheelKjjView()->item(2)->lbKeyNum().text(), "R3");
    EXPECT_EQ(page->wheelKjjView()->lbWheelKey().text(), "K9");
    EXPECT_EQ(page->keyKjjView()->curKeyKjjs(), profile().keyModels) << "the document's own list";
    EXPECT_EQ(page->wheelKjjView()->curWheels(), profile().wheels);
}

TEST_F(ExpressKeyPageTest, APlainChoiceReplacesTheRowWithACopyAndIsSavedAtOnce)
{
    loadPage();
    // Index 8 of the choice list is the entry being chosen; the row then gets a new object with an
    // equal dictionary, the entry itself is unchanged, and the settings file already holds the
    // name.
    const auto entry = (*page->keyKjjView()->pref_keyKjjs())[8];
    ASSERT_EQ(entry->mName, "复制");
    const Dictionary entryBefore = entry->toDictionary();
    chooseKey(0, QStringLiteral("复制"));
    EXPECT_NE(key(0), entry) << "a copy, not the choice list's entry";
    EXPECT_EQ(key(0)->toDictionary(), entryBefore);
    EXPECT_EQ(entry->toDictionary(), entryBefore);
    EXPECT_EQ(keyRowTitle(0), LVLocalizedString("复制"));
    EXPECT_TRUE(settingsFile().contains("<string>复制</string>"));
}

TEST_F(ExpressKeyPageTest, ACustomKeyOnACustomRowIsEditedInPlace)
{
    loadPage();
    const auto custom = customKey(6, {2}, QStringLiteral("'Ctrl' + 'Z'"));
    (*profile().keyModels)[0] = custom;
    page->refreshContent();
    EXPECT_EQ(keyRowTitle(0), "'Ctrl' + 'Z'") << "a combination is no strings key";

    chooseKey(0, QStringLiteral("自定义按键"));
    MKeyCusWindowController& dialog = keyDialog();
    EXPECT_TRUE(dialog.isVisible());
    // The dialog edits a copy; on save, the copy's values are written into the row's existing
    // object, so key(0) stays the same pointer.
    EXPECT_NE(dialog.mKey(), custom) << "the dialog works on a copy";
    EXPECT_EQ(dialog.tfName().text(), "'Ctrl' + 'Z'");
    dialog.tfName().clear();
    dialog.combo().shiftBtn().click();
    dialog.saveBtn().click();
    settle();

    EXPECT_EQ(key(0), custom) << "the same function, edited";
    // Adding Shift to Ctrl gives the group {1, 2}, with Shift ahead of Ctrl, matching the order of
    // the name.
    EXPECT_EQ(custom->m_eventFlags_Group, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(custom->keycode, 6);
    EXPECT_EQ(custom->mName, "'Shift' + 'Ctrl' + 'Z'");
    EXPECT_EQ(keyRowTitle(0), "'Shift' + 'Ctrl' + 'Z'");
    // The file check accepts the name either with its apostrophes written as XML entities or
    // written plainly.
    EXPECT_TRUE(settingsFile().contains("&apos;Shift&apos; + &apos;Ctrl&apos; + &apos;Z&apos;")
                || settingsFile().contains("'Shift' + 'Ctrl' + 'Z'"));
}

TEST_F(ExpressKeyPageTest, ACustomKeyOnAnotherRowIsANewFunctionAndTheChoiceListStaysAsItWas)
{
    loadPage();
    const auto original = key(1);
    // Row 1 holds a plain function, so saving from the dialog creates a new KeyAlt function with
    // group {2} and code 6. The choice list's front entry is neither changed nor replaced.
    const auto entry = page->keyKjjView()->pref_keyKjjs()->front();
    const Dictionary entryBefore = entry->toDictionary();
    chooseKey(1, QStringLiteral("自定义按键"));
    MKeyCusWindowController& dialog = keyDialog();
    EXPECT_NE(dialog.mKey(), entry);
    EXPECT_EQ(dialog.tfName().text(), "") << "a new custom key starts without a name";
    enterControlZ(dialog.combo(), dialog);
    dialog.saveBtn().click();
    settle();

    EXPECT_NE(key(1), original);
    EXPECT_NE(key(1), entry);
    EXPECT_EQ(key(1)->mType, lv::FunctionType::KeyAlt);
    EXPECT_EQ(key(1)->keycode, 6);
    EXPECT_EQ(key(1)->m_eventFlags_Group, std::vector<std::int64_t>{2});
    EXPECT_EQ(key(1)->mName, "'Ctrl' + 'Z'");
    EXPECT_EQ(entry->toDictionary(), entryBefore);
    EXPECT_EQ((*page->keyKjjView()->pref_keyKjjs())[0], entry);
}

TEST_F(ExpressKeyPageTest, ClosingTheCustomKeyDialogChangesNeitherTheDocumentNorTheFile)
{
    loadPage();
    // The file bytes and the document's dictionary are compared whole, so a close after toggling
    // Alt must leave both identical and the row title as before.
    const QByteArray fileBefore = settingsFile();
    const Dictionary documentBefore = store->mPrefHandler()->toDictionary();
    chooseKey(2, QStringLiteral("自定义按键"));
    MKeyCusWindowController& dialog = keyDialog();
    dialog.combo().altBtn().click();
    dialog.close();
    settle();
    EXPECT_EQ(settingsFile(), fileBefore);
    EXPECT_EQ(store->mPrefHandler()->toDictionary(), documentBefore);
    EXPECT_EQ(keyRowTitle(2), LVLocalizedString("画笔"));
}

TEST_F(ExpressKeyPageTest, AnIndexPastTheProfilesShowsTheDefaultProfile)
{
    loadPage();
    // An mKJJIndex past the last profile is reset to 0 on refresh, and the default profile is
    // shown.
    section().mKJJIndex = 3;
    (*profile().keyModels)[0]->mName = QStringLiteral("first");
    page->refreshContent();
    EXPECT_EQ(section().mKJJIndex, 0);
    EXPECT_EQ(keyRowTitle(0), "first");
}

TEST_F(ExpressKeyPageTest, TheKeyResetRestoresTheBundleKeysOfTheShownProfileAndKeepsItsApplication)
{
    loadPage();
    section().addNewModelWithAppModel(std::make_shared<MPrefAppModel>(), section().mKJJs->front());
    const std::shared_ptr<MPrefAppModel> app = profile(1).mAppInfo;
    app->appType = MPrefAppModel::kAppTypeUserAdded;
    app->bundleID = QStringLiteral("org.example.Editor.desktop");
    // A wheel group index of 2 and the user-added application on profile 1 must both survive the
    // key reset.
    section().curWheelGroupIndex = 2;
    page->mAppChooseView()->setupKJJs(MTabAppProfileList(section().mKJJs));
    settle();
    // Emitting clicked on the second chooser item selects profile 1, as the user's click would.
    emit page->mAppChooseView()->item(1)->clicked();
    settle();
    ASSERT_EQ(section().mKJJIndex, 1);

    chooseKey(0, QStringLiteral("复制"));
    EXPECT_EQ(key(0, 1)->mName, "复制");
    EXPECT_EQ(key(0, 0)->mName, "撤销") << "the default profile is another profile";
    // The reset restores the bundle's keys only into profile 1, as a fresh copy distinct from
    // profile 0's key, and the panel then shows profile 1's list.
    page->keyKjjView()->redoBtn().click();
    settle();
    EXPECT_EQ(key(0, 1)->mName, "撤销");
    EXPECT_NE(key(0, 1), key(0, 0)) << "a copy of the bundle's keys";
    EXPECT_EQ(profile(1).mAppInfo, app);
    EXPECT_EQ(section().curWheelGroupIndex, 2);
    EXPECT_EQ(page->keyKjjView()->curKeyKjjs(), profile(1).keyModels);
    EXPECT_EQ(keyRowTitle(0), LVLocalizedString("撤销"));
}

TEST_F(ExpressKeyPageTest, OpenApplicationStoresTheChosenApplicationAndCancelChangesNothing)
{
    lv::platform::DesktopEntry editor;
    editor.id = QStringLiteral("org.example.Editor.desktop");
    editor.path = kEditorPath;
    editor.name = QStringLiteral("Editor");
    platform.workspace().addDesktopEntry(editor);
    loadPage();
    const QByteArray fileBefore = settingsFile();
    // Choosing the open-application entry shows the chooser; cancelling it leaves both the file
    // and the row's name unchanged.
    chooseKey(3, QStringLiteral("MKeyEvent_OpenApp"));
    ASSERT_TRUE(platform.appChooser().isShowing());
    platform.appChooser().cancel();
    settle();
    EXPECT_EQ(settingsFile(), fileBefore);
    EXPECT_EQ(key(3)->mName, "橡皮擦");

    chooseKey(3, QStringLiteral("MKeyEvent_OpenApp"));
    // Choosing stores an Open function named from the desktop entry, with its path; the row title
    // is the localized label followed by the name in parentheses, and the file is written.
    platform.appChooser().choose(kEditorPath);
    settle();
    EXPECT_EQ(key(3)->mType, lv::FunctionType::Open);
    EXPECT_EQ(key(3)->mName, "Editor");
    EXPECT_EQ(key(3)->appPath, kEditorPath);
    EXPECT_EQ(keyRowTitle(3), LVLocalizedString("MKeyEvent_OpenApp") + "(Editor)");
    EXPECT_NE(settingsFile(), fileBefore);
}

TEST_F(ExpressKeyPageTest, ShowingTheDriverIsStoredAtOnceWithoutTheApplicationChooser)
{
    loadPage();
    chooseKey(4, QStringLiteral("显示驱动"));
    // The show-driver choice is stored at once and never shows the chooser (shownCount stays 0).
    EXPECT_EQ(platform.appChooser().shownCount(), 0);
    EXPECT_TRUE(key(4)->isShowDriver());
    EXPECT_EQ(keyRowTitle(4), LVLocalizedString("显示驱动"));
}

TEST_F(ExpressKeyPageTest, ADeviceChangeOrLeavingThePageWhileADialogIsOpenAppliesNothing)
{
    loadPage();
    const Dictionary documentBefore = store->mPrefHandler()->toDictionary();
    chooseKey(0, QStringLiteral("自定义按键"));
    QPointer<MKeyCusWindowController> dialog = page->keyCusWC();
    ASSERT_TRUE(dialog);
    dialog->combo().ctrlBtn().click();
    // A device refresh while the custom key dialog holds an unsaved Ctrl toggle ends and deletes
    // the dialog (the QPointer becomes null) and applies nothing.
    page->refreshCurDevice();
    settle();
    EXPECT_FALSE(dialog) << "ended and gone";
    EXPECT_EQ(store->mPrefHandler()->toDictionary(), documentBefore);

    chooseWheel(0, QStringLiteral("自定义滚轮"));
    QPointer<MWheelCusWindowController> wheelDialog = page->wheelCusWC();
    ASSERT_TRUE(wheelDialog);
    chooseKey(3, QStringLiteral("MKeyEvent_OpenApp"));
    ASSERT_TRUE(platform.appChooser().isShowing());
    // Destroying the page while the wheel dialog and the chooser are open closes both, and the
    // document stays as it was.
    page.reset();
    settle();
    EXPECT_FALSE(wheelDialog);
    EXPECT_FALSE(platform.appChooser().isShowing());
    EXPECT_EQ(store->mPrefHandler()->toDictionary(), documentBefore);
}

TEST_F(ExpressKeyPageTest, ASaveAfterItsProfileWasRemovedAppliesNothing)
{
    loadPage();
    section().addNewModelWithAppModel(std::make_shared<MPrefAppModel>(), section().mKJJs->front());
    section().mKJJIndex = 1;
    page->refreshContent();
    chooseKey(0, QStringLiteral("自定义按键"));
    MKeyCusWindowController& dialog = keyDialog();
    enterControlZ(dialog.combo(), dialog);
    const QByteArray fileBefore = settingsFile();
    const std::shared_ptr<MTabletKJJModel> removed = section().mKJJs->back();
    // The selected profile is removed from the list while its dialog is open, so the save finds no
    // profile to apply to: the file is unchanged and the removed profile keeps its old key.
    section().mKJJs->pop_back();
    dialog.saveBtn().click();
    settle();
    EXPECT_EQ(settingsFile(), fileBefore);
    EXPECT_EQ((*removed->keyModels)[0]->mName, "撤销");
}

TEST_F(ExpressKeyPageTest, ACustomWheelOnAnotherRowIsANewGroupAndOnACustomRowIsEditedInPlace)
{
    loadPage();
    // The wheel choice list's last entry is the custom wheel, and it must stay unchanged after the
    // dialog's save.
    const auto entry = page->wheelKjjView()->wheelGroupPrefs()->back();
    ASSERT_EQ(entry->mName, "自定义滚轮");
    const Dictionary entryBefore = entry->toDictionary();
    chooseWheel(0, QStringLiteral("自定义滚轮"));
    ASSERT_NE(page->wheelCusWC(), nullptr);
    MWheelCusWindowController& dialog = *page->wheelCusWC();
    EXPECT_EQ(dialog.tfWheelName().text(), "");
    // Only the left direction gets Ctrl+Z, so the new group's name is that combination with a
    // trailing slash, the right direction keeps kNoKey, and the row's menu shows the same text.
    enterControlZ(dialog.left(), dialog);
    dialog.saveBtn().click();
    settle();
    const auto made = wheelGroup(0);
    EXPECT_NE(made, entry);
    EXPECT_EQ(made->mType, lv::WheelFunctionType::KeyAlt);
    EXPECT_EQ(made->mName, "'Ctrl' + 'Z'/");
    EXPECT_EQ(made->rightWheel->keycode, MKeyInputButton::kNoKey);
    EXPECT_EQ(entry->toDictionary(), entryBefore);
    EXPECT_EQ(page->wheelKjjView()->item(0)->mPopBtn().itemText(0), "'Ctrl' + 'Z'/");

    // The row now holds a custom group, so this second edit reuses that object and only renames
    // it.
    chooseWheel(0, QStringLiteral("自定义滚轮"));
    MWheelCusWindowController& again = *page->wheelCusWC();
    EXPECT_EQ(again.left().lbKeyValue().text(), "'Ctrl' + 'Z'");
    again.tfWheelName().setText(QStringLiteral("Undo"));
    again.saveBtn().click();
    settle();
    EXPECT_EQ(wheelGroup(0), made) << "the same group, edited";
    EXPECT_EQ(made->mName, "Undo");
}

TEST_F(ExpressKeyPageTest, TheWheelResetRestoresTheBundleGroupsOnlyForThePanelOfTheShownProfile)
{
    loadPage();
    // curWheelGroupIndex chooses the wheel group whose rows are edited, and it must survive the
    // reset.
    section().curWheelGroupIndex = 1;
    chooseWheel(0, QStringLiteral("滚动"));
    EXPECT_EQ(wheelGroup(0)->mName, "滚动");
    const auto stale = std::make_shared<MPrefKJJWheels>();
    // A wheels object that is not the shown profile's own is ignored, so the row keeps its chosen
    // name.
    page->wheelsRedoAction(stale);
    EXPECT_EQ(wheelGroup(0)->mName, "滚动") << "another wheels object: nothing";
    // The reset button restores the bundle's group for row 0 in the shown profile only, keeps the
    // group index, and leaves the panel on the profile's own wheels list.
    page->wheelKjjView()->redoBtn().click();
    settle();
    EXPECT_EQ(wheelGroup(0)->mName, "缩放");
    EXPECT_EQ(section().curWheelGroupIndex, 1);
    EXPECT_EQ(page->wheelKjjView()->curWheels(), profile().wheels);
}

TEST_F(ExpressKeyPageTest, TheKeyInformationOpensAndClosesOverAnOpenCustomKeyDialogAndLeavesItOpen)
{
    plug(kVpIdKT202);
    MContentVC content(*devices, *store, themes);
    // The content view builds each tab through this maker, so the shown tab is a page built on the
    // fixture's devices, store, themes and toast.
    content.setTabPageMaker([this](ContentTabType, const QString&) -> MContentTabVC* {
        return new MTabContentTabletKJJVC(*devices, *store, themes, platform.toast());
    });
    content.setFixedSize(960, 600);
    content.show();
    content.viewDidLoad();
    settle();
    auto* shown = qobject_cast<MTabContentTabletKJJVC*>(content.curTabVC());
    ASSERT_NE(shown, nullptr);
    // The custom key dialog is opened in the shown tab before the key information window, so the
    // test can check that it survives that window opening and closing.
    choose(*shown->keyKjjView(), shown->keyKjjView()->pref_keyKjjs(), 0, QStringLiteral("自定义按键"));
    settle();
    const QPointer<MKeyCusWindowController> dialog = shown->keyCusWC();
    ASSERT_TRUE(dialog);
    content.openKeyFunctionView(true);
    ASSERT_NE(content.kjjInfoWC(), nullptr);
    EXPECT_TRUE(content.kjjInfoWC()->isVisible());
    content.openKeyFunctionView(false);
    EXPECT_FALSE(content.kjjInfoWC()->isVisible());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ExpressKeyPageTest, ASkinChangeRepaintsThePageAndItsPanels)
{
    loadPage();
    // The skin index is set before the theme switch, and the page's window colour and the key
    // panel's background then take the new theme's colours.
    global.skinIndex = 1;
    themes.switchThemeWithType(1);
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(QStringLiteral("#FFFFFF")));
    EXPECT_EQ(page->keyKjjView()->backgroundColor(), QColor(QStringLiteral("#F2F4F7")));
}

} // namespace
} // namespace lv::test
