/*
 * Tests the key and wheel panels on their own, fed with lists built here rather than with a
 * device's settings. A key list sets one row per key, labelled K1 onward; a wheel list sets one
 * row per group, labelled R1 onward. Each row's pull-down holds a title item followed by the
 * panel's choices. A pick is passed to keyItemChanged or wheelItemChanged with the list, the row's
 * model and the chosen entry, and the wheel reset hands redoAction the panel's own wheels.
 */
#include "common/core/LVLocalizedString.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageTextField.h"
#include "common/widgets/LVPopUpButton.h"
#include "pages/keys/MTabletKeyKJJView.h"
#include "pages/keys/MTabletWheelKJJView.h"
#include "pages/keys/NTabletKJJViewItem.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheels.h"
#include "support/OpenList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lv::test {
namespace {

// Builds a key function with only its type and name set; every other field keeps its default.
std::shared_ptr<MPrefKJJKeyModel> function(lv::FunctionType type, const QString& name)
{
    auto key = std::make_shared<MPrefKJJKeyModel>();
    key->mType = type;
    key->mName = name;
    return key;
}

// Each of the count keys is a separate model with the same Key function and name.
lv::SharedList<MPrefKJJKeyModel> keys(int count)
{
    auto list = lv::makeSharedList<MPrefKJJKeyModel>();
    for (int i = 0; i < count; ++i)
        list->push_back(function(lv::FunctionType::Key, QStringLiteral("撤销")));
    return list;
}

// Builds a wheels object whose groups carry only a name, one per entry of names and in that order.
std::shared_ptr<MPrefKJJWheels> wheels(const QStringList& names)
{
    auto made = std::make_shared<MPrefKJJWheels>();
    made->wheelGroup = lv::makeSharedList<MPrefKJJWheel>();
    for (const QString& name : names) {
        auto group = std::make_shared<MPrefKJJWheel>();
        group->mName = name;
        made->wheelGroup->push_back(group);
    }
    return made;
}

struct KJJPanelsTest : ::testing::Test {
    platform::FakePlatform platform;
    MTabletKeyKJJView keyPanel;
    MTabletWheelKJJView wheelPanel;
};

TEST_F(KJJPanelsTest, EightKeysGiveRowsK1ToK8InKeyOrder)
{
    auto list = keys(8);
    (*list)[7] = function(lv::FunctionType::Key, QStringLiteral("平移"));
    // Row labels follow key order: row 0 is K1 and row 7 is K8, and row 7 shows its own function.
    keyPanel.setupCurKeyKjjs(list);
    ASSERT_EQ(keyPanel.rowCount(), 8);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(keyPanel.item(row)->lbKeyNum().text(), QStringLiteral("K%1").arg(row + 1));
    EXPECT_EQ(keyPanel.item(7)->mPopBtn().itemText(0), LVLocalizedString("平移"));
    // Setting a shorter list rebuilds the panel, leaving 4 rows, and item(4) gives nullptr.
    keyPanel.setupCurKeyKjjs(keys(4));
    EXPECT_EQ(keyPanel.rowCount(), 4);
    EXPECT_EQ(keyPanel.item(4), nullptr);
}

TEST_F(KJJPanelsTest, RowTitlesNameTheApplicationOrTheFunction)
{
    auto list =
        lv::makeSharedList<MPrefKJJKeyModel>({function(lv::FunctionType::Open, QStringLiteral("Calculator")),
                                              function(lv::FunctionType::KeyAlt, QStringLiteral("'Ctrl' + 'Z'")),
                                              function(lv::FunctionType::Key, QStringLiteral("复制"))});
    (*list)[0]->appPath = QStringLiteral("/usr/share/applications/org.example.Calculator.desktop");
    keyPanel.setupCurKeyKjjs(list);
    // An Open function's title is the localized open-application text followed by the name in
    // parentheses.
    EXPECT_EQ(keyPanel.item(0)->mPopBtn().itemText(0), LVLocalizedString("MKeyEvent_OpenApp") + "(Calculator)");
    // A KeyAlt title is the shortcut text as it stands, not localized, while a Key function's name
    // goes through LVLocalizedString.
    EXPECT_EQ(keyPanel.item(1)->mPopBtn().itemText(0), "'Ctrl' + 'Z'");
    EXPECT_EQ(keyPanel.item(2)->mPopBtn().itemText(0), LVLocalizedString("复制"));
}

TEST_F(KJJPanelsTest, APullDownHoldsTheTitleItemThenEveryChoiceAndReportsPositionMinusOne)
{
    const auto list = keys(2);
    keyPanel.setupCurKeyKjjs(list);
    const auto& choices = keyPanel.pref_keyKjjs();
    ASSERT_TRUE(choices);
    ASSERT_FALSE(choices->empty());
    LVPopUpButton& pullDown = keyPanel.item(1)->mPopBtn();
    // The pull-down holds one item more than there are choices: the title at 0, then choice n - 1
    // at position n.
    ASSERT_EQ(pullDown.count(), int(choices->size()) + 1);
    EXPECT_EQ(pullDown.itemText(1), LVLocalizedString(*choices->front()->mName));
    // The list a user opens offers the panel's titles, without the row's title item.
    EXPECT_EQ(openListChoices(pullDown), keyPanel.titles()) << "the title is no choice";

    std::vector<std::tuple<lv::SharedList<MPrefKJJKeyModel>, std::shared_ptr<MPrefKJJKeyModel>,
                           std::shared_ptr<MPrefKJJKeyModel>>>
        told;
    keyPanel.keyItemChanged = [&told](const auto& keyList, const auto& row, const auto& entry) {
        told.emplace_back(keyList, row, entry);
    };
    emit pullDown.activated(1);
    emit pullDown.activated(int(choices->size()));
    // Position 0 is the title, so it reports nothing, and the two picks before it report the first
    // and last choice.
    emit pullDown.activated(0);
    ASSERT_EQ(told.size(), 2u) << "the title item is no choice";
    EXPECT_EQ(std::get<0>(told[0]), list);
    EXPECT_EQ(std::get<1>(told[0]), (*list)[1]);
    EXPECT_EQ(std::get<2>(told[0]), choices->front());
    EXPECT_EQ(std::get<2>(told[1]), choices->back());
    // After a pick the pull-down goes back to its title item, which still names the row's
    // function.
    EXPECT_EQ(pullDown.currentIndex(), 0) << "the row keeps showing its function";
}

TEST_F(KJJPanelsTest, TwoWheelGroupsGiveR1AndR2AndTheResetPassesThePanelsOwnWheels)
{
    const auto shown = wheels({QStringLiteral("缩放"), QStringLiteral("滚动")});
    wheelPanel.setupCurWheels(shown);
    // The wheel's own key is shown as K9, with the long-press tip text under it.
    wheelPanel.setupWheelKeyNum(9);
    ASSERT_EQ(wheelPanel.rowCount(), 2);
    EXPECT_EQ(wheelPanel.item(0)->lbKeyNum().text(), "R1");
    EXPECT_EQ(wheelPanel.item(1)->lbKeyNum().text(), "R2");
    EXPECT_EQ(wheelPanel.item(1)->mPopBtn().itemText(0), LVLocalizedString("滚动"));
    EXPECT_EQ(wheelPanel.lbWheelKey().text(), "K9");
    EXPECT_EQ(wheelPanel.lbWheelKeyTip().text(), LVLocalizedString("MKeyEvent_WheelKeyLongPress_tip"));
    ASSERT_TRUE(wheelPanel.wheelGroupPrefs());
    // Each wheel pull-down likewise holds every wheel group choice plus the title item.
    EXPECT_EQ(wheelPanel.item(0)->mPopBtn().count(), int(wheelPanel.wheelGroupPrefs()->size()) + 1);

    std::shared_ptr<MPrefKJJWheels> reset;
    wheelPanel.redoAction = [&reset](const std::shared_ptr<MPrefKJJWheels>& passed) { reset = passed; };
    wheelPanel.redoBtn().click();
    // The reset button passes on the same wheels object that was given to setupCurWheels.
    EXPECT_EQ(reset, shown);

    std::shared_ptr<MPrefKJJWheel> row;
    wheelPanel.wheelItemChanged = [&row](const auto&, const auto& group, const auto&) { row = group; };
    // Choosing position 1 in row 1's pull-down reports the second group of the shown wheels as the
    // changed row.
    emit wheelPanel.item(1)->mPopBtn().activated(1);
    EXPECT_EQ(row, (*shown->wheelGroup)[1]);
}

} // namespace
} // namespace lv::test
