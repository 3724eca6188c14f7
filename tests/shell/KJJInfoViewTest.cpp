/*
 * Checks the key-information window: which layout name each tablet model maps to, how a tablet
 * profile's key names and wheel groups fill that layout's texts, and how configuring again
 * replaces the view. Each test builds a profile with profile(), passes it to
 * configWithDeviceModelName on the fixture's window, and reads the texts back by outlet name
 * through shown(). The fake platform is declared before the window, so it is constructed first and
 * destroyed last.
 */
#include "shell/KJJInfoView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/MPrefKJJKeyModel.h"
#include "prefs/MPrefKJJWheel.h"
#include "prefs/MPrefKJJWheels.h"
#include "prefs/MTabletKJJModel.h"
#include "shell/MTabTableKJJInfoWindowController.h"

#include <gtest/gtest.h>

namespace {

// Builds a profile with keys named "key 1" to "key N" and one wheel group per name, in the given
// order. For example, profile(2, {"a"}) gives the keys "key 1" and "key 2" and one group "a".
std::shared_ptr<MTabletKJJModel> profile(int keys, const QStringList& groups)
{
    auto model = std::make_shared<MTabletKJJModel>();
    // Both lists are created even when keys or groups is zero or empty, so the empty cases below
    // test empty lists, not absent ones.
    model->keyModels = lv::makeSharedList<MPrefKJJKeyModel>();
    for (int i = 0; i < keys; ++i) {
        auto key = std::make_shared<MPrefKJJKeyModel>();
        key->mName = QStringLiteral("key %1").arg(i + 1);
        model->keyModels->push_back(key);
    }
    model->wheels = std::make_shared<MPrefKJJWheels>();
    model->wheels->wheelGroup = lv::makeSharedList<MPrefKJJWheel>();
    for (const QString& name : groups) {
        auto group = std::make_shared<MPrefKJJWheel>();
        group->mName = name;
        model->wheels->wheelGroup->push_back(group);
    }
    return model;
}

QString shown(const MTabTableKJJInfoWindowController& window, const char* outlet)
{
    const LVLanguageTextField* text = window.infoView()->outlet(QString::fromLatin1(outlet));
    return text ? text->text() : QStringLiteral("<none>");
}

struct KJJInfoViewTest : ::testing::Test {
    lv::platform::FakePlatform platform;
    MTabTableKJJInfoWindowController window;
};

TEST_F(KJJInfoViewTest, EachModelHasItsOwnLayoutButKT201SharesKT202s)
{
    // KT201 maps to KT202's layout name, while the other models get "KJJInfo" followed by their
    // own model name.
    EXPECT_EQ(MTabTableKJJInfoWindowController::getNibName("KT201"), "KJJInfoKT202");
    EXPECT_EQ(MTabTableKJJInfoWindowController::getNibName("KT202"), "KJJInfoKT202");
    EXPECT_EQ(MTabTableKJJInfoWindowController::getNibName("TD156"), "KJJInfoTD156");
}

TEST_F(KJJInfoViewTest, EightKeysAndTwoWheelGroupsFillEightTextsAndTwoWheelLines)
{
    window.configWithDeviceModelName("KT202", profile(8, {"a", "b"}));
    ASSERT_NE(window.infoView(), nullptr);
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(shown(window, qPrintable(QStringLiteral("k%1Lab").arg(i))), QStringLiteral("key %1").arg(i));
    // Each wheel group becomes one line, " R<n> <name>\n", numbered from 1, so the groups "a" and
    // "b" give " R1 a\n R2 b\n".
    EXPECT_EQ(shown(window, "wheelLab"), " R1 a\n R2 b\n");
    // The window takes the size of the info view it holds.
    EXPECT_EQ(window.size(), window.infoView()->size());
}

TEST_F(KJJInfoViewTest, KeysBeyondTheLayoutAreLeftOutAndNoGroupsLeaveTheWheelTextEmpty)
{
    window.configWithDeviceModelName("KT204", profile(9, {}));
    ASSERT_NE(window.infoView(), nullptr);
    EXPECT_EQ(shown(window, "k4Lab"), "key 4");
    // The ninth key, like the fifth, has no outlet in this layout, so it is dropped rather than
    // shown.
    EXPECT_EQ(shown(window, "k5Lab"), "<none>") << "the four-key layout has four texts";
    EXPECT_EQ(shown(window, "wheelLab"), "");
}

TEST_F(KJJInfoViewTest, ConfiguringAgainReplacesTheViewAndAModelWithoutALayoutShowsNone)
{
    window.configWithDeviceModelName("KT202", profile(8, {"a"}));
    window.configWithDeviceModelName("KT205", profile(8, {"b"}));
    // Counting children shows that the earlier view is removed, not kept beside the new one.
    EXPECT_EQ(window.findChildren<KJJInfoView*>().size(), 1);
    EXPECT_EQ(shown(window, "wheelLab"), " R1 b\n");
    // KT999 has no layout: afterwards infoView is null and no KJJInfoView child is left.
    window.configWithDeviceModelName("KT999", profile(8, {}));
    EXPECT_EQ(window.infoView(), nullptr);
    EXPECT_TRUE(window.findChildren<KJJInfoView*>().isEmpty());
}

} // namespace
