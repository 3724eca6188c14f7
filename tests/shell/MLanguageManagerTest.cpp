/*
 * Checks how MLanguageManager chooses and stores the app language from three sources: a bundle's
 * LVLanguage list, the stored user default, and the session's preferred languages. In SetUp, each
 * test writes a three-language list of English, Simplified Chinese and German into a BundleFolder.
 * It then builds a manager over the fake platform's defaults and reads back the code stored under
 * LVAppLanguageKey.
 */
#include "shell/MLanguageManager.h"

#include "BundleFolder.h"
#include "common/core/LVLocalizedString.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

using lv::Array;
using lv::Dictionary;

// One language entry, with the same code used for both lid and showLid.
Dictionary language(std::int64_t type, const QString& code, const QString& title)
{
    return Dictionary{{"type", type}, {"lid", code}, {"showLid", code}, {"title", title}};
}

class MLanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.writePlist("LVLanguage", Array{language(1, "en", "English"), language(2, "zh-Hans", "简体中文"),
                                              language(5, "de", "Deutsch")});
    }

    // A null QVariant means nothing is stored.
    QVariant stored() { return platform.userDefaults().value(LVAppLanguageKey); }

    lv::platform::FakePlatform platform;
    lv::test::BundleFolder folder;
};

TEST_F(MLanguageManagerTest, OffersTheBundlesLanguagesWithSimplifiedChineseAsTheDefault)
{
    // pt-BR is not in the list, so the first start stores the default, zh-Hans. The titles keep
    // the list's order.
    platform.systemLanguages().setPreferredLanguages({"pt-BR"});
    MLanguageManager manager(platform.userDefaults(), platform.systemLanguages(), lv::Bundle(folder.root()));

    EXPECT_EQ(manager.handler.default_lType, LVLanguageType::SimplifiedChinese);
    QStringList titles;
    for (const auto& model : manager.handler.models)
        titles << model->title;
    EXPECT_EQ(titles, QStringList({"English", "简体中文", "Deutsch"}));
    EXPECT_EQ(manager.loadLanguageList().size(), 3u);
    // A first start on a language that is not offered takes the default.
    EXPECT_EQ(stored(), "zh-Hans");
}

TEST_F(MLanguageManagerTest, AFirstStartTakesTheSessionsLanguage)
{
    // de-CH, the first preferred language, is stored as "de", ahead of en-US.
    platform.systemLanguages().setPreferredLanguages({"de-CH", "en-US"});
    MLanguageManager manager(platform.userDefaults(), platform.systemLanguages(), lv::Bundle(folder.root()));
    EXPECT_EQ(stored(), "de");
    EXPECT_EQ(manager.handler.curLanguage(), "de");
}

TEST_F(MLanguageManagerTest, AStoredLanguageIsKept)
{
    // A code that is already stored wins over the preferred de-CH.
    platform.userDefaults().setValue(LVAppLanguageKey, QStringLiteral("en"));
    platform.systemLanguages().setPreferredLanguages({"de-CH"});
    MLanguageManager manager(platform.userDefaults(), platform.systemLanguages(), lv::Bundle(folder.root()));
    EXPECT_EQ(stored(), "en");
    EXPECT_EQ(manager.handler.getUserLanguagueType(), LVLanguageType::English);
}

TEST_F(MLanguageManagerTest, ChoosingATypeStoresItsLanguageAndNoneGivesTheDefault)
{
    platform.userDefaults().setValue(LVAppLanguageKey, QStringLiteral("en"));
    MLanguageManager manager(platform.userDefaults(), platform.systemLanguages(), lv::Bundle(folder.root()));

    // Choosing type German stores "de". LVLanguageType::None stores the default code instead.
    manager.loadUserLanguageWithDefaultType(LVLanguageType::German);
    EXPECT_EQ(stored(), "de");
    // The settings page's empty item.
    manager.loadUserLanguageWithDefaultType(LVLanguageType::None);
    EXPECT_EQ(stored(), "zh-Hans");
}

TEST_F(MLanguageManagerTest, WithoutALanguageListTheDefaultCodeIsStored)
{
    // With an empty folder there is no language list, so no models are loaded, and zh-Hans is
    // still stored.
    lv::test::BundleFolder empty;
    MLanguageManager manager(platform.userDefaults(), platform.systemLanguages(), lv::Bundle(empty.root()));
    EXPECT_TRUE(manager.handler.models.empty());
    EXPECT_EQ(stored(), "zh-Hans");
}

} // namespace
