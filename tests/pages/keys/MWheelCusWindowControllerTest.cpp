/*
 * Drives the custom wheel dialog, which has two KeyComboControls, left and right, one for each
 * wheel direction. Each control is filled from and saved into its own direction model of the
 * handed wheel group. Tests snapshot the group, open and activate the dialog, and use capture() to
 * arm a direction, press a key over its box and move the pointer away, so the next capture reaches
 * only the direction armed next. A save writes each direction's group, key and combination name.
 * The group takes the typed name or, when that is empty, a name built from the combinations, which
 * ends in a slash when only the left side is set.
 */
#include "common/widgets/WidgetTestSupport.h"
#include "pages/keys/KeyPresses.h"

#include "common/core/LVLocalizedString.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "pages/keys/KeyComboControls.h"
#include "pages/keys/MKeyInputButton.h"
#include "pages/keys/MWheelCusWindowController.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheelModel.h"
#include "prefs/MPrefManager.h"

#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lv::test {
namespace {

// These are the dialog's own codes: KEY_Z comes back as 6 and KEY_Y as 16, and the two arrow codes
// are shown as Up and Down.
constexpr std::int32_t kZKeyCode = 6;
constexpr std::int32_t kKeyY = 16;
constexpr std::int32_t kUpArrow = 126;
constexpr std::int32_t kDownArrow = 125;

// mValue is set to 7 so a save can be shown to keep each direction's value.
std::shared_ptr<MPrefKJJWheelModel> side(std::vector<std::int64_t> group, std::int32_t keycode)
{
    auto model = std::make_shared<MPrefKJJWheelModel>();
    model->m_eventFlags_Group = std::move(group);
    model->keycode = keycode;
    model->mType = lv::WheelFunctionType::KeyAlt;
    model->mValue = 7;
    return model;
}

std::shared_ptr<MPrefKJJWheel> group(std::shared_ptr<MPrefKJJWheelModel> left,
                                     std::shared_ptr<MPrefKJJWheelModel> right, const QString& name = {})
{
    auto wheel = std::make_shared<MPrefKJJWheel>();
    wheel->mType = lv::WheelFunctionType::KeyAlt;
    wheel->leftWheel = std::move(left);
    wheel->rightWheel = std::move(right);
    if (!name.isEmpty())
        wheel->mName = name;
    return wheel;
}

struct MWheelCusWindowControllerTest : ::testing::Test {
    void open(std::shared_ptr<MPrefKJJWheel> wheel)
    {
        handed = std::move(wheel);
        before = handed->toDictionary();
        dialog.setMWheel(handed);
        dialog.open();
        ASSERT_TRUE(activate(dialog));
    }
    // The box is clicked only when not ticked, because a second click unticks it; leaving at the
    // end keeps a later press away from this direction.
    void capture(KeyComboControls& combo, unsigned linuxKey)
    {
        if (!combo.keyInputBtn().isChecked())
            combo.keyInputBtn().click();
        enter(&combo.keyInputBtn());
        pressKey(dialog, linuxKey);
        leave(&combo.keyInputBtn());
    }

    platform::FakePlatform platform;
    MPrefManager store;
    MWheelCusWindowController dialog{store.keycodeCharacters_dict(), platform.toast()};
    QSignalSpy finished{&dialog, &QDialog::finished};
    std::shared_ptr<MPrefKJJWheel> handed;
    Dictionary before;
};

TEST_F(MWheelCusWindowControllerTest, BothDirectionsAreFilledFromTheirOwnModels)
{
    // Both directions have group {1}, so each one's Shift toggle is lit independently from its own
    // model.
    open(group(side({1}, kUpArrow), side({1}, kDownArrow), QStringLiteral("滚动")));
    EXPECT_TRUE(dialog.left().shiftBtn().isChecked());
    EXPECT_TRUE(dialog.right().shiftBtn().isChecked());
    EXPECT_FALSE(dialog.left().ctrlBtn().isChecked());
    EXPECT_TRUE(dialog.left().keyInputBtn().isChecked());
    EXPECT_TRUE(dialog.right().keyInputBtn().isChecked());
    EXPECT_EQ(dialog.left().keyInputBtn().text(), "Up");
    EXPECT_EQ(dialog.right().keyInputBtn().text(), "Down");
    EXPECT_EQ(dialog.left().lbKeyValue().text(), "'Shift' + 'Up'");
    EXPECT_EQ(dialog.right().lbKeyValue().text(), "'Shift' + 'Down'");
    EXPECT_EQ(dialog.tfWheelName().text(), LVLocalizedString("滚动"));
    // Child object names carry left_ or right_ prefixes, so each control's widgets can be told
    // apart by name.
    for (const char* name : {"left_shiftBtn", "right_shiftBtn", "left_keyInputBtn", "right_lbKeyValue"})
        EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(MWheelCusWindowControllerTest, ControlZOnTheLeftAloneNamesTheGroupWithATrailingSlash)
{
    // Only the left direction is set. The right one keeps an empty group, kNoKey and an empty
    // name, while the type and the left direction's mValue of 7 are kept.
    open(group(side({}, MKeyInputButton::kNoKey), side({}, MKeyInputButton::kNoKey)));
    dialog.left().ctrlBtn().click();
    capture(dialog.left(), KEY_Z);
    dialog.saveBtn().click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), KeyComboDialog::kSaved);
    EXPECT_EQ(handed->mName, "'Ctrl' + 'Z'/");
    EXPECT_EQ(handed->leftWheel->m_eventFlags_Group, std::vector<std::int64_t>{2});
    EXPECT_EQ(handed->leftWheel->keycode, kZKeyCode);
    EXPECT_EQ(handed->leftWheel->mName, "'Ctrl' + 'Z'");
    EXPECT_EQ(handed->rightWheel->m_eventFlags_Group, std::vector<std::int64_t>{});
    EXPECT_EQ(handed->rightWheel->keycode, MKeyInputButton::kNoKey);
    EXPECT_EQ(handed->rightWheel->mName, "");
    EXPECT_EQ(handed->mType, lv::WheelFunctionType::KeyAlt);
    EXPECT_EQ(handed->leftWheel->mValue, 7) << "the direction keeps its value";
}

TEST_F(MWheelCusWindowControllerTest, ATypedNameNamesTheGroupAndEachDirectionKeepsItsCombination)
{
    // A typed name names only the group; each direction's own name stays its combination, and the
    // right key is stored as 16.
    open(group(side({}, MKeyInputButton::kNoKey), side({}, MKeyInputButton::kNoKey)));
    dialog.left().ctrlBtn().click();
    capture(dialog.left(), KEY_Z);
    dialog.right().ctrlBtn().click();
    capture(dialog.right(), KEY_Y);
    dialog.tfWheelName().setText(QStringLiteral("History"));
    dialog.saveBtn().click();
    EXPECT_EQ(handed->mName, "History");
    EXPECT_EQ(handed->leftWheel->mName, "'Ctrl' + 'Z'");
    EXPECT_EQ(handed->rightWheel->mName, "'Ctrl' + 'Y'");
    EXPECT_EQ(handed->rightWheel->keycode, kKeyY);
}

TEST_F(MWheelCusWindowControllerTest, BothDirectionsEmptyShowTheToastAndWriteNothing)
{
    // With both directions empty, the save is refused even though the group has a name: one toast,
    // no finished signal, and the dictionary unchanged.
    open(group(side({}, MKeyInputButton::kNoKey), side({}, MKeyInputButton::kNoKey), QStringLiteral("g")));
    dialog.saveBtn().click();
    EXPECT_EQ(platform.toast().texts(), QStringList{LVLocalizedString("不可为空")});
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_EQ(handed->toDictionary(), before);
}

TEST_F(MWheelCusWindowControllerTest, AKeyGoesToTheArmedDirectionOnly)
{
    // The left box is ticked but never entered, so the key pressed over the right box reaches only
    // the right direction.
    open(group(side({}, MKeyInputButton::kNoKey), side({}, MKeyInputButton::kNoKey)));
    dialog.left().keyInputBtn().click();
    capture(dialog.right(), KEY_Z);
    EXPECT_EQ(dialog.left().keyInputBtn().keyCode(), MKeyInputButton::kNoKey);
    EXPECT_EQ(dialog.right().keyInputBtn().keyCode(), kZKeyCode);
}

TEST_F(MWheelCusWindowControllerTest, ClosingLeavesTheGroupAsItWas)
{
    // dismissSelf ends the dialog with kClosed and hides it; the toggle edits on both sides are
    // never written, so the group matches its snapshot.
    open(group(side({2}, kZKeyCode), side({}, MKeyInputButton::kNoKey), QStringLiteral("mine")));
    dialog.left().shiftBtn().click();
    dialog.right().altBtn().click();
    dialog.dismissSelf();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), KeyComboDialog::kClosed);
    EXPECT_EQ(handed->toDictionary(), before);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace lv::test
