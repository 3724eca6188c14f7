/*
 * Drives the custom key dialog through its own widgets: each test hands it a fresh key model,
 * opens and activates it, then works its modifier toggles, capture box and name field. Each test
 * checks what the dialog shows and what it wrote back into the handed model. The fixture snapshots
 * the model's dictionary before opening, so a refused save or a close can be shown to have written
 * nothing. A key reaches the capture box only when the box is ticked, the pointer is over it and
 * the dialog is the active window, so tests arm and enter the box before each press.
 */
#include "common/widgets/WidgetTestSupport.h"
#include "pages/keys/KeyPresses.h"

#include "common/core/Bundle.h"
#include "common/core/LVLocalizedString.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/MKeyCusWindowController.h"
#include "pages/keys/MKeyInputButton.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefManager.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lv::test {
namespace {

// These are the dialog's own key codes, not the Linux input codes that pressKey sends: pressing
// KEY_Z must come back as 6, KEY_ESC as 53 and KEY_ENTER as 36.
constexpr std::int32_t kKeyA = 0;
constexpr std::int32_t kKeyZ = 6;
constexpr std::int32_t kKeyEscape = 53;
constexpr std::int32_t kKeyReturn = 36;

// The type and application path are set to fixed values the dialog has no reason to touch, so a
// save can be checked to leave them as they were; an empty name leaves the model's default name in
// place.
std::shared_ptr<MPrefKJJKeyModel> keyModel(std::vector<std::int64_t> group, std::int32_t keycode,
                                           const QString& name = {})
{
    auto key = std::make_shared<MPrefKJJKeyModel>();
    key->m_eventFlags_Group = std::move(group);
    key->keycode = keycode;
    key->mType = lv::FunctionType::KeyAlt;
    key->appPath = QStringLiteral("/kept");
    if (!name.isEmpty())
        key->mName = name;
    return key;
}

// Members are built in declaration order, so platform and store exist before the dialog that takes
// the key-character dictionary and the toast from them, and the spy is attached before any test
// can finish the dialog.
struct MKeyCusWindowControllerTest : ::testing::Test {
    void open(std::shared_ptr<MPrefKJJKeyModel> key)
    {
        handed = std::move(key);
        // The snapshot is taken before setMKey and open, so later comparisons catch any write the
        // dialog makes, even one made while filling its widgets.
        before = handed->toDictionary();
        dialog.setMKey(handed);
        dialog.open();
        // Activation is asserted because the capture box ignores keys unless the dialog is the
        // active window.
        ASSERT_TRUE(activate(dialog));
    }
    KeyComboControls& combo() { return dialog.combo(); }
    MKeyInputButton& capture() { return combo().keyInputBtn(); }
    QString text() { return combo().lbKeyValue().text(); }
    // The user ticks the capture box (when it is not ticked) and points at it.
    void arm()
    {
        // The guard matters because clicking an already ticked box unticks it and clears its key,
        // as the unticking test shows.
        if (!capture().isChecked())
            capture().click();
        enter(&capture());
    }

    platform::FakePlatform platform;
    MPrefManager store;
    MKeyCusWindowController dialog{store.keycodeCharacters_dict(), platform.toast()};
    QSignalSpy finished{&dialog, &QDialog::finished};
    std::shared_ptr<MPrefKJJKeyModel> handed;
    Dictionary before;
};

TEST_F(MKeyCusWindowControllerTest, AModelWithoutModifiersOrKeyShowsNothingAndCannotBeSaved)
{
    // With an empty group and kNoKey, the save is refused: exactly one toast, no finished signal,
    // the dialog still visible and the model's dictionary equal to the snapshot.
    open(keyModel({}, MKeyInputButton::kNoKey));
    for (LVLanguageButton* toggle : {&combo().commondBtn(), &combo().shiftBtn(), &combo().ctrlBtn(), &combo().altBtn()})
        EXPECT_FALSE(toggle->isChecked()) << qPrintable(toggle->objectName());
    EXPECT_FALSE(capture().isChecked());
    EXPECT_EQ(text(), "");
    dialog.saveBtn().click();
    EXPECT_EQ(platform.toast().texts(), QStringList{LVLocalizedString("不可为空")});
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(handed->toDictionary(), before);
}

TEST_F(MKeyCusWindowControllerTest, CommandShiftAndAShowTheirTogglesTheKeyNameAndTheCombination)
{
    // The group values 4 and 1 light Commond and Shift, and code 0 ticks the box with the key's
    // name; the combination joins each quoted part with " + " in the order Commond, Shift, then
    // the key.
    open(keyModel({4, 1}, kKeyA));
    EXPECT_TRUE(combo().commondBtn().isChecked());
    EXPECT_TRUE(combo().shiftBtn().isChecked());
    EXPECT_FALSE(combo().ctrlBtn().isChecked());
    EXPECT_FALSE(combo().altBtn().isChecked());
    EXPECT_TRUE(capture().isChecked());
    EXPECT_EQ(capture().text(), "A");
    EXPECT_EQ(text(), "'Commond' + 'Shift' + 'A'");
}

TEST_F(MKeyCusWindowControllerTest, CommandControlAndACapturedKeyWithoutANameStoreTheGroupKeyAndCombination)
{
    open(keyModel({}, MKeyInputButton::kNoKey, QStringLiteral("old name")));
    // Clearing the name field makes the save fall back to the combination text as the name; the
    // group is written as {4, 2}, the key as 6, and the type and path stay as they were.
    dialog.tfName().clear();
    combo().commondBtn().click();
    combo().ctrlBtn().click();
    arm();
    EXPECT_TRUE(pressKey(dialog, KEY_Z));
    EXPECT_EQ(text(), "'Commond' + 'Ctrl' + 'Z'");
    dialog.saveBtn().click();
    ASSERT_EQ(finished.size(), 1);
    // The dialog's result, delivered through finished, tells a save (kSaved) from a close
    // (kClosed).
    EXPECT_EQ(finished.at(0).at(0).toInt(), KeyComboDialog::kSaved);
    EXPECT_EQ(handed->m_eventFlags_Group, (std::vector<std::int64_t>{4, 2}));
    EXPECT_EQ(handed->keycode, kKeyZ);
    EXPECT_EQ(handed->mName, "'Commond' + 'Ctrl' + 'Z'");
    EXPECT_EQ(handed->mType, lv::FunctionType::KeyAlt);
    EXPECT_EQ(handed->appPath, "/kept");
    EXPECT_TRUE(platform.toast().texts().isEmpty());
}

TEST_F(MKeyCusWindowControllerTest, ATypedNameIsStoredInsteadOfTheCombination)
{
    open(keyModel({2}, kKeyZ, QStringLiteral("撤销")));
    // The stored name is shown through LVLocalizedString, and a non-empty typed name wins over the
    // combination on save.
    EXPECT_EQ(dialog.tfName().text(), LVLocalizedString("撤销"));
    dialog.tfName().setText(QStringLiteral("Undo twice"));
    dialog.saveBtn().click();
    EXPECT_EQ(handed->mName, "Undo twice");
    EXPECT_EQ(handed->m_eventFlags_Group, std::vector<std::int64_t>{2});
}

TEST_F(MKeyCusWindowControllerTest, UntickingTheCaptureBoxDropsItsKeyFromTheCombination)
{
    open(keyModel({2}, kKeyZ));
    EXPECT_EQ(text(), "'Ctrl' + 'Z'");
    // Unticking sets the box's code to kNoKey and drops the key from the combination, so the save
    // stores kNoKey while Ctrl stays.
    capture().click();
    EXPECT_EQ(capture().keyCode(), MKeyInputButton::kNoKey);
    EXPECT_EQ(text(), "'Ctrl'");
    dialog.saveBtn().click();
    EXPECT_EQ(handed->keycode, MKeyInputButton::kNoKey);
}

TEST_F(MKeyCusWindowControllerTest, AKeyPressedWhileThePointerIsElsewhereIsNotTaken)
{
    open(keyModel({2}, MKeyInputButton::kNoKey));
    capture().click();
    leave(&capture());
    // The box is ticked but the pointer has left it, so the press is not accepted and neither the
    // code nor the combination changes.
    EXPECT_FALSE(pressKey(dialog, KEY_Z));
    EXPECT_EQ(capture().keyCode(), MKeyInputButton::kNoKey);
    EXPECT_EQ(text(), "'Ctrl'");
    // This second click unticks the box, so even with the pointer inside, the press is refused.
    capture().click();
    enter(&capture());
    EXPECT_FALSE(pressKey(dialog, KEY_Z)) << "an unticked box takes nothing";
    EXPECT_EQ(text(), "'Ctrl'");
}

TEST_F(MKeyCusWindowControllerTest, EscapeAndReturnAreCapturedWhileArmedAndEscapeClosesOtherwise)
{
    open(keyModel({}, MKeyInputButton::kNoKey));
    arm();
    // While armed, Escape and Return are taken as keys (codes 53 and 36) instead of closing or
    // confirming the dialog.
    pressKey(dialog, KEY_ESC, Qt::Key_Escape);
    EXPECT_EQ(capture().keyCode(), kKeyEscape);
    pressKey(dialog, KEY_ENTER, Qt::Key_Return);
    EXPECT_EQ(capture().keyCode(), kKeyReturn);
    EXPECT_TRUE(finished.isEmpty()) << "neither key is the dialog's while the box is armed";
    EXPECT_TRUE(dialog.isVisible());

    leave(&capture());
    // Once the pointer has left the box, Escape goes to the dialog and ends it with kClosed,
    // writing nothing.
    pressKey(dialog, KEY_ESC, Qt::Key_Escape);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), KeyComboDialog::kClosed);
    EXPECT_EQ(handed->toDictionary(), before);
}

TEST_F(MKeyCusWindowControllerTest, AModifierPressedAloneEntersNoKeyAndAnUnlistedKeyAsksForAnother)
{
    open(keyModel({}, MKeyInputButton::kNoKey));
    arm();
    // A modifier pressed on its own enters no key and keeps the prompt title; a key with no name
    // in the dictionary also leaves kNoKey, shows the title asking for another key, and keeps the
    // combination empty.
    pressKey(dialog, KEY_LEFTSHIFT, Qt::Key_Shift);
    EXPECT_EQ(capture().keyCode(), MKeyInputButton::kNoKey);
    EXPECT_EQ(capture().text(), LVLocalizedString("请输入按键"));
    pressKey(dialog, KEY_PROG1);
    EXPECT_EQ(capture().keyCode(), MKeyInputButton::kNoKey);
    EXPECT_EQ(capture().text(), LVLocalizedString("请重新输入按键"));
    EXPECT_EQ(text(), "");
}

TEST_F(MKeyCusWindowControllerTest, TheCaptureBoxTitleFollowsItsState)
{
    open(keyModel({}, MKeyInputButton::kNoKey));
    // The title moves through four states: not ticked, ticked with the pointer outside, ticked
    // with the pointer inside an active window, and the captured key's name.
    EXPECT_EQ(capture().text(), LVLocalizedString("勾选后，鼠标移入，可输入按键")) << "not ticked";
    capture().click();
    leave(&capture());
    EXPECT_EQ(capture().text(), LVLocalizedString("鼠标移入，可输入按键")) << "ticked, pointer outside";
    enter(&capture());
    EXPECT_EQ(capture().text(), LVLocalizedString("请输入按键")) << "ticked, pointer inside, window active";
    pressKey(dialog, KEY_A);
    EXPECT_EQ(capture().text(), "A") << "a key with a name";
    // A code with no name, once the title is refreshed, shows the title asking for another key and
    // resets the code to kNoKey.
    capture().setKeyCode(0x7FFF);
    capture().refreshTitle();
    EXPECT_EQ(capture().text(), LVLocalizedString("请重新输入按键")) << "a key without a name";
    EXPECT_EQ(capture().keyCode(), MKeyInputButton::kNoKey);

    // Another window takes the focus while the pointer rests on the box.
    QWidget other;
    // The leave and then enter after another window is activated make the box check activation
    // again, so it shows the inactive-window title and reports that it is not in front.
    ASSERT_TRUE(activate(other));
    leave(&capture());
    enter(&capture());
    EXPECT_EQ(capture().text(), LVLocalizedString("不是活跃窗口，请先点击窗口顶部"))
        << "ticked, pointer inside, another window active";
    EXPECT_FALSE(capture().isFront());
}

TEST_F(MKeyCusWindowControllerTest, ClosingReturnsZeroAndLeavesTheModelAsItWas)
{
    // Toggles and the name are edited and then the dialog is closed: the widgets' state is written
    // to the model only on save, so the dictionary matches the snapshot.
    open(keyModel({2}, kKeyZ, QStringLiteral("name")));
    combo().shiftBtn().click();
    combo().ctrlBtn().click();
    dialog.tfName().setText(QStringLiteral("other"));
    dialog.close();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), KeyComboDialog::kClosed);
    EXPECT_EQ(handed->toDictionary(), before);
}

TEST_F(MKeyCusWindowControllerTest, PointingAtTheArmedBoxTakesTheFocusOffTheNameField)
{
    open(keyModel({}, MKeyInputButton::kNoKey));
    capture().click();
    dialog.tfName().setFocus();
    ASSERT_TRUE(dialog.tfName().hasFocus());
    // Entering the ticked box takes the focus from the name field, so the A press is captured as
    // code 0 and the name stays empty.
    enter(&capture());
    EXPECT_FALSE(dialog.tfName().hasFocus());
    pressKey(dialog, KEY_A);
    EXPECT_EQ(capture().keyCode(), kKeyA);
    EXPECT_EQ(dialog.tfName().text(), "") << "the key went to the box, not into the name";
}

} // namespace
} // namespace lv::test
