/*
 * Checks the pen-button page against the models the fixture loads: which rows, shape picker and
 * profile controls are shown for a tablet's layout, and how a choice in a row reaches the shown
 * profile and the settings file. Plain choices are copied from the row's entry and saved at once.
 * Custom keys go through the key dialog, which works on a copy and applies only while the profile
 * it was opened for is still the one shown. Most tests load or open the page, act through widgets
 * or emitted signals, call settle, then compare the model, the row titles and the file on disk.
 */
#include "PenButtonPageFixture.h"
#include "common/widgets/WidgetTestSupport.h"
#include "pages/keys/KeyPresses.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LVImageView.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/MKeyCusWindowController.h"
#include "pages/keys/MKeyInputButton.h"
#include "support/OpenList.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>

namespace lv::test {
namespace {

// Registered as a desktop entry in the fake workspace and handed back by the fake application
// chooser, so the stored appPath can be compared with it.
const QString kEditorPath = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");

struct PenButtonPageTest : PenButtonPageFixture {
    // Returns the custom-key dialog the page holds; callers use it only after a custom-key choice
    // has opened one.
    MKeyCusWindowController& keyDialog()
    {
        EXPECT_NE(page->keyCusWC(), nullptr);
        return *page->keyCusWC();
    }
    // The user makes the dialog's combination the modifier `modifier` and the key Z, and saves it.
    void saveModifierZ(LVLanguageButton& (KeyComboControls::*modifier)() const)
    {
        // Taken once, so every step below drives the same dialog object.
        MKeyCusWindowController& dialog = keyDialog();
        KeyComboControls& combo = dialog.combo();
        (combo.*modifier)().click();
        // Clicking the key input button comes before the key press, so the press lands in that
        // field as the key of the combination.
        combo.keyInputBtn().click();
        // The dialog must be the active window for the key press to reach it. A fatal failure here
        // only returns from this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(activate(dialog));
        enter(&combo.keyInputBtn());
        pressKey(dialog, KEY_Z);
        leave(&combo.keyInputBtn());
        // The save is followed by settle so that whatever the page does after the dialog reports a
        // save has happened before the caller checks.
        dialog.saveBtn().click();
        settle();
    }
    // isVisibleTo the page, not isVisible, so the answer does not depend on the page being on
    // screen.
    bool shapeRowShown() const { return page->mPenChooseView().isVisibleTo(page.get()); }
    bool profileControlsShown() const
    {
        // Both the application strip and the restore button must be visible for the profile
        // controls to count as shown.
        return page->mAppChooseView()->isVisibleTo(page.get()) && page->defaultButton().isVisibleTo(page.get());
    }
};

TEST_F(PenButtonPageTest, OneShapeHidesTheShapeRowAndShowsItsPenWithThreeRows)
{
    loadPage();
    EXPECT_FALSE(shapeRowShown());
    ASSERT_NE(page->mPenView(), nullptr);
    for (const auto type : MPenView::kKeyTypes)
        EXPECT_TRUE(row(type).isVisibleTo(page.get())) << type;
    // The pen picture of the default shape is expected at a fixed 60 by 420.
    EXPECT_EQ(page->mPenView()->ivPen().size(), QSize(60, 420));
    EXPECT_EQ(page->findChild<LVLanguageTextField*>("upkeyLab")->languageString(), "笔上键");
    EXPECT_EQ(rowTitle(MPenView::kUpKey), LVLocalizedString("鼠标右键"));
    EXPECT_EQ(rowTitle(MPenView::kDownKey), LVLocalizedString("鼠标中键"));
    EXPECT_EQ(rowTitle(MPenView::kNibKey), LVLocalizedString("鼠标左键"));
    for (const auto type : MPenView::kKeyTypes) {
        const QStringList choices = openListChoices(row(type).mPopBtn());
        // Item 0 of each popup is the title that echoes the current function, so the open list
        // offers one choice fewer than the popup holds.
        EXPECT_EQ(choices.size(), row(type).mPopBtn().count() - 1) << "the title item is no choice; row " << type;
        // The function a row holds appears in its list exactly once, not once as the title and
        // again as a choice.
        EXPECT_EQ(choices.count(rowTitle(type)), 1) << "the function held is offered once; row " << type;
    }
}

TEST_F(PenButtonPageTest, TwoShapesAreListedByNameAndTheSecondShowsItsOwnPen)
{
    loadPage(vpIdOf(kModelKT203));
    ASSERT_TRUE(shapeRowShown());
    const LVPopUpButton* shapes = page->findChild<LVPopUpButton*>("mPenChoosePopUpBtn");
    ASSERT_NE(shapes, nullptr);
    // One title plus two shapes gives 3 items; the title starts as the first shape's name.
    ASSERT_EQ(shapes->count(), 3) << "the title and one item per shape";
    EXPECT_EQ(shapes->itemText(0), LVLocalizedString("双键笔")) << "starts on the first";
    EXPECT_EQ(shapes->itemText(1), LVLocalizedString("双键笔"));
    EXPECT_EQ(shapes->itemText(2), LVLocalizedString("单键笔"));
    const QStringList bothShapes{LVLocalizedString("双键笔"), LVLocalizedString("单键笔")};
    EXPECT_EQ(openListChoices(page->mPenChooseView().mPopBtn()), bothShapes);
    // A QPointer is kept so the test can see that switching shapes destroys this pen view instead
    // of reusing it.
    const QPointer<MPenView> twoButtons = page->mPenView();

    // Activating item 2 picks the second shape; because of the title item, that is shape index 1.
    emit page->mPenChooseView().mPopBtn().activated(2);
    settle();
    EXPECT_EQ(page->mPenChooseIndex(), 1);
    EXPECT_EQ(shapes->itemText(0), LVLocalizedString("单键笔"));
    EXPECT_EQ(openListChoices(page->mPenChooseView().mPopBtn()), bothShapes);
    // The QPointer is null only if the earlier view was deleted.
    EXPECT_FALSE(twoButtons) << "another pen view";
    ASSERT_NE(page->mPenView(), nullptr);
    EXPECT_FALSE(row(MPenView::kDownKey).isVisibleTo(page.get())) << "a one-button pen has no lower button";
    EXPECT_TRUE(row(MPenView::kUpKey).isVisibleTo(page.get()));
    EXPECT_EQ(rowTitle(MPenView::kUpKey), LVLocalizedString("鼠标右键")) << "the same profile's functions";
}

TEST_F(PenButtonPageTest, AShapeWithoutTheTipRowHidesItAndItsOtherRowsStillChoose)
{
    plugTablet();
    // The layout built here has no tip row, as the checks below confirm.
    useLayouts(Dictionary{{"KT202", layoutOfOneShape(false, Dictionary{{"1", QStringLiteral("P01")}})}});
    openPage();
    ASSERT_NE(page->mPenView(), nullptr);
    EXPECT_FALSE(row(MPenView::kNibKey).isVisibleTo(page.get()));
    EXPECT_TRUE(row(MPenView::kUpKey).isVisibleTo(page.get()));

    // A row that remains still stores its choice, and the hidden tip row keeps the function it
    // had.
    choose(MPenView::kDownKey, QStringLiteral("双击"));
    EXPECT_EQ(profile().downKey->mType, lv::FunctionType::DoubleClick);
    EXPECT_EQ(rowTitle(MPenView::kDownKey), LVLocalizedString("双击"));
    EXPECT_EQ(profile().nibKey->mName, "鼠标左键");
}

// One pen name placed in the layout, and whether the profile strip and the restore button are
// expected to show for it.
struct OnlyDefaultProfileCase {
    const char* penName;
    bool profilesShown;
};

class PenNamesThatEditTheDefaultProfileOnly : public PenButtonPageFixture,
                                              public ::testing::WithParamInterface<OnlyDefaultProfileCase> {};

TEST_P(PenNamesThatEditTheDefaultProfileOnly, HideTheProfileStripAndTheRestoreButton)
{
    // 7 is passed here and is also the key of the layout's pen-name dictionary below.
    plugTablet(kVpIdKT202, 7);
    useLayouts(
        Dictionary{{"KT202", layoutOfOneShape(true, Dictionary{{"7", QString::fromLatin1(GetParam().penName)}})}});
    openPage();
    // Looks the strip up by its object name, so this check does not go through the page's own
    // accessor.
    const auto shown = [this] {
        return page->findChild<QWidget*>("mAppView")->isVisibleTo(page.get())
            && page->defaultButton().isVisibleTo(page.get());
    };
    EXPECT_EQ(shown(), GetParam().profilesShown);
    // The same visibility must hold after a device refresh rebuilds the page content.
    page->refreshCurDevice();
    settle();
    EXPECT_EQ(shown(), GetParam().profilesShown) << "a device change does not show them again";
    EXPECT_TRUE(row(MPenView::kUpKey).isVisibleTo(page.get())) << "the default profile is still edited";
}

// The name generator uses each pen name as the name of its test instance.
INSTANTIATE_TEST_SUITE_P(Pens, PenNamesThatEditTheDefaultProfileOnly,
                         ::testing::Values(OnlyDefaultProfileCase{"K31", false}, OnlyDefaultProfileCase{"K32", false},
                                           OnlyDefaultProfileCase{"P01", true}),
                         [](const auto& info) { return std::string(info.param.penName); });

TEST_F(PenButtonPageTest, APlainChoiceIsACopyOfTheEntrySavedAtOnce)
{
    loadPage();
    const auto doubleClick = entry(MPenView::kUpKey, QStringLiteral("双击"));
    // Taken before the choice, so the check can show that the entry itself was not changed.
    const Dictionary entryBefore = doubleClick->toDictionary();
    choose(MPenView::kUpKey, QStringLiteral("双击"));
    // A different object whose dictionary equals the entry's is a copy, so a later edit to the
    // profile cannot reach the choice list.
    EXPECT_NE(profile().upKey, doubleClick);
    EXPECT_EQ(profile().upKey->toDictionary(), entryBefore);
    EXPECT_EQ(rowTitle(MPenView::kUpKey), LVLocalizedString("双击"));
    // Reads the file on disk, so this proves the choice was written out, not only set in memory.
    EXPECT_TRUE(settingsFile().contains("<string>双击</string>"));
}

TEST_F(PenButtonPageTest, ACustomKeySavedInOneProfileLeavesTheOtherProfileAndTheChoiceListAsTheyWere)
{
    loadPage();
    const auto custom = entry(MPenView::kUpKey, QStringLiteral("自定义按键"));
    const Dictionary entryBefore = custom->toDictionary();
    // A second profile, for the editor application, is added and shown; the custom key below goes
    // into that profile, index 1.
    ASSERT_NO_FATAL_FAILURE(addAndShowProfile(QStringLiteral("org.example.Editor.desktop")));

    choose(MPenView::kUpKey, QStringLiteral("自定义按键"));
    // The dialog receives a copy, and its name field starts empty.
    EXPECT_NE(keyDialog().mKey(), custom) << "the dialog gets a copy of the entry";
    EXPECT_EQ(keyDialog().tfName().text(), "");
    ASSERT_NO_FATAL_FAILURE(saveModifierZ(&KeyComboControls::ctrlBtn));
    const auto made = profile(1).upKey;
    EXPECT_EQ(made->mType, lv::FunctionType::KeyAlt);
    EXPECT_EQ(made->keycode, 6);
    // The Ctrl button is expected to give the flag group {2}, and Alt (further down) {3}.
    EXPECT_EQ(made->m_eventFlags_Group, std::vector<std::int64_t>{2});
    EXPECT_EQ(made->mName, "'Ctrl' + 'Z'");
    EXPECT_EQ(rowTitle(MPenView::kUpKey), "'Ctrl' + 'Z'");
    EXPECT_EQ(profile(0).upKey->mName, "鼠标右键");
    EXPECT_EQ(custom->toDictionary(), entryBefore);

    // A custom key made afterwards in the default profile is a function of its own.
    emit page->mAppChooseView()->item(0)->clicked();
    settle();
    choose(MPenView::kUpKey, QStringLiteral("自定义按键"));
    ASSERT_NO_FATAL_FAILURE(saveModifierZ(&KeyComboControls::altBtn));
    EXPECT_EQ(profile(0).upKey->m_eventFlags_Group, std::vector<std::int64_t>{3});
    // Profile 1 still holds the same object with its old flags, so the second save created a new
    // key instead of editing the one made first.
    EXPECT_EQ(profile(1).upKey, made);
    EXPECT_EQ(made->m_eventFlags_Group, std::vector<std::int64_t>{2}) << "the other profile's key is untouched";
    EXPECT_EQ(custom->toDictionary(), entryBefore);
}

TEST_F(PenButtonPageTest, ACustomKeyOnAButtonThatHoldsOneIsEditedInPlace)
{
    loadPage();
    auto held = std::make_shared<MPrefKJJKeyModel>();
    held->mType = lv::FunctionType::KeyAlt;
    held->keycode = 6;
    held->m_eventFlags_Group = std::vector<std::int64_t>{2};
    held->mName = QStringLiteral("'Ctrl' + 'Z'");
    // The tip holds a custom key, and its title shows that key's name.
    profile().nibKey = held;
    page->refreshContent();
    EXPECT_EQ(rowTitle(MPenView::kNibKey), "'Ctrl' + 'Z'");

    // The tip's choice list offers no custom key; the lower button's does.
    profile().downKey = held;
    page->refreshContent();
    choose(MPenView::kDownKey, QStringLiteral("自定义按键"));
    MKeyCusWindowController& dialog = keyDialog();
    EXPECT_NE(dialog.mKey(), held) << "the dialog works on a copy";
    EXPECT_EQ(dialog.tfName().text(), "'Ctrl' + 'Z'");
    // The name is cleared, so the saved name below comes from the combination.
    dialog.tfName().clear();
    dialog.combo().shiftBtn().click();
    dialog.saveBtn().click();
    settle();
    EXPECT_EQ(profile().downKey, held) << "the same function, edited";
    // Adding Shift puts 1 in front of the 2 from Ctrl, and Shift comes first in the name as well.
    EXPECT_EQ(held->m_eventFlags_Group, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(held->mName, "'Shift' + 'Ctrl' + 'Z'");
    EXPECT_EQ(rowTitle(MPenView::kDownKey), "'Shift' + 'Ctrl' + 'Z'");
}

TEST_F(PenButtonPageTest, ClosingTheCustomKeyDialogChangesNeitherTheDocumentNorTheFile)
{
    loadPage();
    const QByteArray fileBefore = settingsFile();
    const Dictionary documentBefore = store->mPrefHandler()->toDictionary();
    choose(MPenView::kDownKey, QStringLiteral("自定义按键"));
    keyDialog().combo().altBtn().click();
    keyDialog().close();
    settle();
    // Closing without saving also drops the page's dialog pointer.
    EXPECT_EQ(page->keyCusWC(), nullptr);
    EXPECT_EQ(settingsFile(), fileBefore);
    EXPECT_EQ(store->mPrefHandler()->toDictionary(), documentBefore);
    // The title shown before the dialog opened is still shown.
    EXPECT_EQ(rowTitle(MPenView::kDownKey), LVLocalizedString("鼠标中键"));
}

TEST_F(PenButtonPageTest, ASaveAfterItsProfileWasRemovedOrRestoredAppliesNothing)
{
    loadPage();
    ASSERT_NO_FATAL_FAILURE(addAndShowProfile(QStringLiteral("org.example.Editor.desktop")));
    const std::shared_ptr<MPenKJJModel> removed = section().mKJJs->back();
    choose(MPenView::kUpKey, QStringLiteral("自定义按键"));
    // The shown profile is removed from the document while its dialog is still open.
    section().mKJJs->pop_back();
    const QByteArray fileBefore = settingsFile();
    ASSERT_NO_FATAL_FAILURE(saveModifierZ(&KeyComboControls::ctrlBtn));
    EXPECT_EQ(settingsFile(), fileBefore);
    // The removed profile object is untouched too, so the save went nowhere.
    EXPECT_EQ(removed->upKey->mName, "鼠标右键");

    // The restore replaces the shown profile: a dialog opened for the one before applies nothing.
    page->refreshContent();
    choose(MPenView::kUpKey, QStringLiteral("自定义按键"));
    const QPointer<MKeyCusWindowController> dialog = page->keyCusWC();
    const std::shared_ptr<MPenKJJModel> before = section().mKJJs->front();
    // The restore replaces the shown profile object while the dialog stays open, as the next check
    // makes sure.
    page->redoClick();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(saveModifierZ(&KeyComboControls::ctrlBtn));
    EXPECT_EQ(profile().upKey->mName, "鼠标右键");
    // Neither the new profile nor the replaced one takes the key.
    EXPECT_EQ(before->upKey->mName, "鼠标右键");
}

TEST_F(PenButtonPageTest, RestoreGivesTheShownProfileTheDefaultFunctionsAndKeepsItsApplication)
{
    loadPage();
    ASSERT_NO_FATAL_FAILURE(addAndShowProfile(QStringLiteral("org.example.Editor.desktop")));
    const std::shared_ptr<MPrefAppModel> app = profile(1).mAppInfo;
    choose(MPenView::kUpKey, QStringLiteral("撤销"));
    choose(MPenView::kDownKey, QStringLiteral("双击"));
    // The up row is given the same choice twice before the restore.
    choose(MPenView::kUpKey, QStringLiteral("撤销"));
    // The default profile is changed here so the restore can show it does not copy from this
    // profile.
    profile(0).downKey->mName = QStringLiteral("the default profile's own");
    const QByteArray fileBefore = settingsFile();

    page->defaultButton().click();
    settle();
    EXPECT_EQ(profile(1).upKey->mName, "鼠标右键");
    EXPECT_EQ(profile(1).downKey->mName, "鼠标中键") << "the bundle's, not the document's default profile";
    EXPECT_EQ(profile(1).nibKey->mName, "鼠标左键");
    EXPECT_EQ(profile(1).mAppInfo, app);
    EXPECT_EQ(profile(0).downKey->mName, "the default profile's own");
    // The restored key is a copy of the defaults' key, not that object itself.
    EXPECT_NE(profile(1).upKey, store->mDefaultPrefHandler()->pen_kjj_pref->mKJJs->front()->upKey) << "a copy";
    EXPECT_EQ(rowTitle(MPenView::kUpKey), LVLocalizedString("鼠标右键"));
    // The strip stays on the restored profile, index 1.
    EXPECT_EQ(page->appChooseIndex(), 1);
    // The restore wrote a changed file.
    EXPECT_NE(settingsFile(), fileBefore);
}

TEST_F(PenButtonPageTest, OpenApplicationStoresTheChosenApplicationAndCancelChangesNothing)
{
    lv::platform::DesktopEntry editor;
    editor.id = QStringLiteral("org.example.Editor.desktop");
    editor.path = kEditorPath;
    editor.name = QStringLiteral("Editor");
    platform.workspace().addDesktopEntry(editor);
    loadPage();
    const QByteArray fileBefore = settingsFile();
    choose(MPenView::kUpKey, QStringLiteral("MKeyEvent_OpenApp"));
    ASSERT_TRUE(platform.appChooser().isShowing());
    // A cancelled chooser leaves both the file and the row's function as they were.
    platform.appChooser().cancel();
    settle();
    EXPECT_EQ(settingsFile(), fileBefore);
    EXPECT_EQ(profile().upKey->mName, "鼠标右键");

    choose(MPenView::kUpKey, QStringLiteral("MKeyEvent_OpenApp"));
    platform.appChooser().choose(kEditorPath);
    settle();
    EXPECT_EQ(profile().upKey->mType, lv::FunctionType::Open);
    EXPECT_EQ(profile().upKey->mName, "Editor");
    EXPECT_EQ(profile().upKey->appPath, kEditorPath);
    EXPECT_EQ(rowTitle(MPenView::kUpKey), "Editor") << "the application's name alone";
    // The list's entry keeps no appPath, so the chosen application went into the copy only.
    EXPECT_EQ(entry(MPenView::kUpKey, QStringLiteral("MKeyEvent_OpenApp"))->appPath, std::nullopt);
}

TEST_F(PenButtonPageTest, ADeviceChangeOrLeavingThePageWhileADialogIsOpenAppliesNothing)
{
    loadPage();
    const Dictionary documentBefore = store->mPrefHandler()->toDictionary();
    choose(MPenView::kUpKey, QStringLiteral("自定义按键"));
    const QPointer<MKeyCusWindowController> dialog = page->keyCusWC();
    ASSERT_TRUE(dialog);
    // The dialog has an unsaved change when the device refresh arrives.
    dialog->combo().ctrlBtn().click();
    page->refreshCurDevice();
    settle();
    // The QPointer turns null, so the refresh deleted the dialog.
    EXPECT_FALSE(dialog) << "ended and gone";

    choose(MPenView::kDownKey, QStringLiteral("MKeyEvent_OpenApp"));
    ASSERT_TRUE(platform.appChooser().isShowing());
    // Hiding the page closes the application chooser that is showing.
    page->hide();
    settle();
    EXPECT_FALSE(platform.appChooser().isShowing());
    page->show();
    choose(MPenView::kDownKey, QStringLiteral("自定义按键"));
    const QPointer<MKeyCusWindowController> second = page->keyCusWC();
    // Destroying the page takes its open dialog with it.
    page.reset();
    settle();
    EXPECT_FALSE(second);
    // The document is still as before, although two dialogs and a chooser were opened.
    EXPECT_EQ(store->mPrefHandler()->toDictionary(), documentBefore);
}

TEST_F(PenButtonPageTest, AnIndexPastTheProfilesShowsTheDefaultProfile)
{
    loadPage();
    ASSERT_NO_FATAL_FAILURE(addAndShowProfile(QStringLiteral("org.example.Editor.desktop")));
    choose(MPenView::kUpKey, QStringLiteral("撤销"));
    EXPECT_EQ(rowTitle(MPenView::kUpKey), LVLocalizedString("撤销"));
    // The shown profile is removed, so the page's index now points past the end of the list.
    section().mKJJs->pop_back();
    page->refreshContent();
    // The refresh falls back to index 0, the default profile, and shows its functions.
    EXPECT_EQ(page->appChooseIndex(), 0);
    EXPECT_EQ(rowTitle(MPenView::kUpKey), LVLocalizedString("鼠标右键"));
}

TEST_F(PenButtonPageTest, WithoutProfilesTheStripAndThePenAreaStayEmptyAndRestoreDoesNothing)
{
    plugTablet();
    // The profile list is emptied before the page opens.
    section().mKJJs->clear();
    openPage();
    EXPECT_FALSE(profileControlsShown());
    ASSERT_NE(page->mPenView(), nullptr);
    EXPECT_FALSE(page->mPenView()->isVisibleTo(page.get()));
    // Neither the restore nor activating a row creates a profile in the empty list.
    page->redoClick();
    emit row(MPenView::kUpKey).mPopBtn().activated(1);
    settle();
    EXPECT_TRUE(section().mKJJs->empty());
}

TEST_F(PenButtonPageTest, WithoutADefaultProfileRestoreAndAddChangeNothing)
{
    loadPage();
    // The defaults lose their profiles, leaving the restore nothing to copy from.
    store->mDefaultPrefHandler()->pen_kjj_pref->mKJJs->clear();
    choose(MPenView::kUpKey, QStringLiteral("撤销"));
    page->defaultButton().click();
    settle();
    EXPECT_EQ(profile().upKey->mName, "撤销");
    // Adding an application profile reports false and adds nothing, since there is no default to
    // copy.
    EXPECT_FALSE(page->appChooseViewAddApp(*page->mAppChooseView(), std::make_shared<MPrefAppModel>()));
    EXPECT_EQ(section().mKJJs->size(), 1U);
}

TEST_F(PenButtonPageTest, AModelWithoutALayoutShowsAnEmptyPenArea)
{
    plugTablet();
    // This layout has no pen names, so no pen view is built for the model.
    useLayouts(Dictionary{{"KT205", layoutOfOneShape(true, Dictionary{})}});
    openPage();
    EXPECT_EQ(page->mPenView(), nullptr);
    EXPECT_FALSE(shapeRowShown());
    EXPECT_TRUE(profileControlsShown()) << "the profiles are still there to choose";
}

TEST_F(PenButtonPageTest, AShapeWhosePenViewIsMissingShowsAnEmptyPenArea)
{
    plugTablet();
    Dictionary layout = layoutOfOneShape(true, Dictionary{});
    Dictionary shape = layout["models"].toArray().front().toDictionary();
    // The shape names a pen view that does not exist, so no pen view is built either.
    shape["penXibName"] = QStringLiteral("MPenView_Missing");
    layout["models"] = Array{shape};
    useLayouts(Dictionary{{"KT202", layout}});
    openPage();
    EXPECT_EQ(page->mPenView(), nullptr);
}

TEST_F(PenButtonPageTest, ASkinChangeRepaintsThePageAndItsRows)
{
    loadPage();
    // The open list's look in the first skin, recorded before the switch.
    const OpenListLook gray{"#2b2e33", "#2b2e33", "#e6e8eb", "#3571d6", "#ffffff"};
    EXPECT_EQ(openListLook(row(MPenView::kUpKey).mPopBtn()), gray);
    global.skinIndex = 1;
    themes.switchThemeWithType(1);
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(QStringLiteral("#FFFFFF")));
    EXPECT_EQ(row(MPenView::kUpKey).mPopBtn().backgroundColor(), QColor(QStringLiteral("#FFFFFF")));
    const OpenListLook white{"#ffffff", "#ffffff", "#1f2937", "#2563eb", "#ffffff"};
    // The list looked at before the switch must take the new skin, so popups built earlier are
    // restyled too, not only new ones.
    EXPECT_EQ(openListLook(row(MPenView::kUpKey).mPopBtn()), white) << "the list opened before follows the skin";
    EXPECT_EQ(openListLook(page->mPenChooseView().mPopBtn()), white);
    EXPECT_EQ(page->mAppChooseView()->backgroundColor(), QColor(QStringLiteral("#F2F4F7")));
}

} // namespace
} // namespace lv::test
