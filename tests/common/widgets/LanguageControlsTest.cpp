/*
 * Tests controls that show text or pictures named by a translation key. LVLanguageHandler picks
 * the language. LVLocalizedString looks the key up in the fixture bundle and falls back to the key
 * itself. Fields, buttons and image views holding a key refresh on each switch and ignore plain
 * values set while they hold it. A collection view reloads only when the language really changes.
 * Controls that have been destroyed must not be reached by a later switch or by a posted refresh.
 */
#include "common/core/LVLanguageHandler.h"
#include "common/core/LVLocalizedString.h"
#include "common/core/LVNC.h"
#include "common/widgets/LVLanguageButton.h"
#include "common/widgets/LVLanguageCollectionView.h"
#include "common/widgets/LVLanguageImageView.h"
#include "common/widgets/LVLanguageTextField.h"
#include "platform/fake/FakePlatform.h"
#include "support/ScopedMainBundle.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

namespace {

// The fixture bundle offers English and simplified Chinese; "取消" has no Chinese entry.
class LanguageControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Chinese is the fallback type given to the loader. Switching to English straight after
        // makes every test start from English.
        handler.loadUserLanguageWithSupprotModels(
            {model(LVLanguageType::SimplifiedChinese, "zh-Hans"), model(LVLanguageType::English, "en")},
            LVLanguageType::SimplifiedChinese);
        handler.setUserLanguage("en");
    }

    static std::shared_ptr<LVLanguageModel> model(LVLanguageType type, const QString& code)
    {
        auto entry = std::make_shared<LVLanguageModel>();
        entry->type = type;
        entry->showLid = code;
        return entry;
    }

    lv::platform::FakePlatform platform;
    // Localized texts and pictures are looked up under this fixture folder.
    lv::test::ScopedMainBundle bundle{lv::test::testsSourceFolder()
                                      + QStringLiteral("/common/widgets/fixtures/bundle")};
    // The stored choice and system languages come from the fake platform, whose defaults the first
    // test reads back.
    LVLanguageHandler handler{platform.userDefaults(), platform.systemLanguages()};
};

TEST_F(LanguageControlsTest, LookupShowsTheKeyWhereNoTextIs)
{
    EXPECT_EQ(LVLocalizedString("确定"), "OK");
    handler.setUserLanguage("zh-Hans");
    EXPECT_EQ(LVLocalizedString("确定"), "确定");
    EXPECT_EQ(LVLocalizedString("取消"), "取消") << "a missing translation";
    // An unknown code leaves lookups with no table, so each key shows as itself, yet the code is
    // still written to the defaults.
    handler.setUserLanguage("xx");
    EXPECT_EQ(LVLocalizedString("确定"), "确定") << "a language without a folder";
    EXPECT_EQ(platform.userDefaults().value(LVAppLanguageKey).toString(), "xx") << "the stored code is kept";
    handler.setUserLanguage("en");
    // Removing the stored code does not reload the language; only a setUserLanguage call does.
    platform.userDefaults().remove(LVAppLanguageKey);
    EXPECT_EQ(LVLocalizedString("确定"), "OK") << "the stored code removed while the program runs: the language stays";
}

TEST_F(LanguageControlsTest, ATextFieldHoldingAKeyIgnoresPlainTextAndFollowsASwitch)
{
    LVLanguageTextField field;
    field.setLanguageString("确定");
    EXPECT_EQ(field.text(), "OK");
    // setText and setStringValue are both ignored while a key is held; only the key's translation
    // shows.
    field.setText("abc");
    EXPECT_EQ(field.text(), "OK");
    field.setStringValue("abc");
    EXPECT_EQ(field.text(), "OK");
    // Switching by type refreshes the field just as switching by code does.
    handler.setUserLanguagueType(LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(field.text(), "确定");

    LVLanguageTextField plain;
    plain.setStringValue("Wacky 12");
    handler.setUserLanguage("en");
    EXPECT_EQ(plain.text(), "Wacky 12") << "a field without a key shows what it is given";
}

TEST_F(LanguageControlsTest, AButtonHoldingAKeyIgnoresPlainTitlesAndFollowsASwitch)
{
    // The same rules are checked for all four kinds of button.
    for (const LVButton::Kind kind :
         {LVButton::Kind::Push, LVButton::Kind::Radio, LVButton::Kind::CheckBox, LVButton::Kind::Toggle}) {
        handler.setUserLanguage("en");
        LVLanguageButton button(kind);
        button.setLanguageString("取消");
        EXPECT_EQ(button.text(), "Cancel");
        button.setTitle("abc");
        button.setText("abc");
        EXPECT_EQ(button.text(), "Cancel");
        handler.setUserLanguage("zh-Hans");
        EXPECT_EQ(button.text(), "取消") << "no Chinese text: the key";

        LVLanguageButton plain(kind);
        plain.setTitle("abc");
        handler.setUserLanguage("en");
        EXPECT_EQ(plain.text(), "abc");
        // The button's own stored title matches the shown text when it holds no key.
        EXPECT_EQ(plain.mText(), "abc");
    }
}

TEST_F(LanguageControlsTest, AnImageViewHoldingAKeyShowsThePictureItsTextNames)
{
    LVLanguageImageView view;
    view.setLanguageImageName("标志");
    // The two languages' pictures differ in size, so the size alone tells which one is shown.
    EXPECT_EQ(view.image().size(), QSizeF(40, 20));
    view.setImage(lv::Picture());
    EXPECT_EQ(view.image().size(), QSizeF(40, 20)) << "other pictures are ignored while a key is held";
    handler.setUserLanguage("zh-Hans");
    EXPECT_EQ(view.image().size(), QSizeF(30, 30));
}

TEST_F(LanguageControlsTest, ACollectionViewReloadsOnEverySwitch)
{
    LVLanguageCollectionView view;
    QSignalSpy reloads(&view, &LVLanguageCollectionView::dataReloaded);
    handler.setUserLanguage("zh-Hans");
    handler.setUserLanguage("zh-Hans");
    handler.setUserLanguage("en");
    // Three calls give two reloads: the repeated "zh-Hans" call changes nothing and reloads
    // nothing.
    EXPECT_EQ(reloads.count(), 2);
}

TEST_F(LanguageControlsTest, DestroyedControlsAreNotCalledByALaterSwitch)
{
    {
        auto field = std::make_unique<LVLanguageTextField>();
        field->setLanguageString("确定");
        auto button = std::make_unique<LVLanguageButton>();
        button->setLanguageString("确定");
        auto image = std::make_unique<LVLanguageImageView>();
        image->setLanguageImageName("标志");
        LVLanguageCollectionView list;
    }
    // Every control is gone by now. The test passes only if neither this switch nor the direct
    // post below touches them.
    handler.setUserLanguage("zh-Hans");
    LVNC::postNotificationName(LVRefreshWhenLanguageChangedNoti);
    SUCCEED();
}

} // namespace
