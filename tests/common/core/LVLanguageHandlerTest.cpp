#include "common/core/LVLanguageHandler.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVNC.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using lv::platform::FakePlatform;

std::shared_ptr<LVLanguageModel> entry(LVLanguageType type, const QString& code)
{
    auto model = std::make_shared<LVLanguageModel>();
    model->type = type;
    model->showLid = code;
    model->title = code;
    return model;
}

// Counts the language-change announcements while it lives.
class Announcements : public LVObserver {
public:
    Announcements()
    {
        LVNC::addObserver(
            this, [this](const LVNotification&) { ++count; }, LVRefreshWhenLanguageChangedNoti);
    }
    int count = 0;
};

class LVLanguageHandlerTest : public ::testing::Test {
protected:
    // The list the application ships: simplified Chinese as the default, English and German beside it.
    LVLanguageHandler::Models shippedList() const
    {
        return {entry(LVLanguageType::SimplifiedChinese, "zh-Hans"), entry(LVLanguageType::English, "en"),
                entry(LVLanguageType::German, "de")};
    }
    QVariant stored() { return platform.userDefaults().value(LVAppLanguageKey); }

    FakePlatform platform;
    LVLanguageHandler handler{platform.userDefaults(), platform.systemLanguages()};
    Announcements announcements;
};

TEST_F(LVLanguageHandlerTest, SystemLanguageNamesGiveTheirTypes)
{
    handler.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
    const struct {
        const char* name;
        LVLanguageType type;
    } cases[] = {
        {"de-CH", LVLanguageType::German},
        {"zh-Hans-CN", LVLanguageType::SimplifiedChinese},
        // Traditional Chinese is shown in simplified Chinese.
        {"zh-Hant-TW", LVLanguageType::SimplifiedChinese},
        {"yue-Hant-CN", LVLanguageType::SimplifiedChinese},
        {"yue-Hans-CN", LVLanguageType::SimplifiedChinese},
        // No rule for Portuguese: the default entry's type.
        {"pt-BR", LVLanguageType::SimplifiedChinese},
        {"en-GB", LVLanguageType::English},
        {"fr-CA", LVLanguageType::French},
        {"ru", LVLanguageType::Russian},
        {"ko-KR", LVLanguageType::Korean},
        {"es-419", LVLanguageType::Spanish},
        {"ja-JP", LVLanguageType::Japanese},
    };
    for (const auto& c : cases)
        EXPECT_EQ(handler.getLanguagueTypeWithLanguage(c.name), c.type) << c.name;

    LVLanguageHandler empty(platform.userDefaults(), platform.systemLanguages());
    EXPECT_EQ(empty.getLanguagueTypeWithLanguage("pt-BR"), LVLanguageType::English) << "no default entry: English";
}

TEST_F(LVLanguageHandlerTest, FirstStartStoresTheSystemLanguageAndAnnouncesItOnce)
{
    platform.systemLanguages().setPreferredLanguages({"de-CH", "en-US"});
    handler.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(stored().toString(), "de");
    EXPECT_EQ(handler.curLanguage, "de");
    EXPECT_EQ(announcements.count, 1);
    EXPECT_EQ(handler.getUserLanguagueType(), LVLanguageType::German);
}

TEST_F(LVLanguageHandlerTest, FirstStartWithoutAMatchingEntryStoresTheDefaultTypesCode)
{
    platform.systemLanguages().setPreferredLanguages({"ja-JP"});
    handler.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(stored().toString(), "zh-Hans") << "Japanese is not offered: the default type's own code";

    FakePlatform other;
    LVLanguageHandler second(other.userDefaults(), other.systemLanguages());
    second.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(other.userDefaults().value(LVAppLanguageKey).toString(), "zh-Hans") << "no preferred language at all";
}

TEST_F(LVLanguageHandlerTest, AStoredCodeIsKeptAndNothingIsAnnounced)
{
    // Even a code the list does not offer stays.
    platform.userDefaults().setValue(LVAppLanguageKey, QStringLiteral("xx"));
    platform.systemLanguages().setPreferredLanguages({"en-GB"});
    handler.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(stored().toString(), "xx");
    EXPECT_EQ(handler.curLanguage, "xx");
    EXPECT_EQ(announcements.count, 0);
    EXPECT_EQ(handler.getUserLanguageModel()->showLid, "zh-Hans") << "no entry for the code: the default entry";
}

TEST_F(LVLanguageHandlerTest, SettingALanguageAnnouncesOnlyChanges)
{
    handler.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
    announcements.count = 0;
    handler.setUserLanguage("en");
    handler.setUserLanguage("en");
    handler.setUserLanguage({});
    EXPECT_EQ(announcements.count, 1);
    EXPECT_EQ(stored().toString(), "en");

    handler.setUserLanguagueType(LVLanguageType::German);
    EXPECT_EQ(stored().toString(), "de");
    handler.setUserLanguageWithModel(*entry(LVLanguageType::English, "en"));
    EXPECT_EQ(stored().toString(), "en");
    EXPECT_EQ(announcements.count, 3);
}

TEST_F(LVLanguageHandlerTest, TheDefaultEntryIsTheLastOfTheDefaultType)
{
    handler.loadUserLanguageWithSupprotModels(
        {entry(LVLanguageType::SimplifiedChinese, "zh-Hans"), entry(LVLanguageType::SimplifiedChinese, "zh-CN")},
        LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(handler.getDefaultUserLanguageModel()->showLid, "zh-CN");
    EXPECT_EQ(handler.getLanguagueWithLanguageType(LVLanguageType::None), "zh-CN");
    // The first entry of a type is the one a type switch picks.
    handler.setUserLanguagueType(LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(stored().toString(), "zh-Hans");
}

TEST_F(LVLanguageHandlerTest, AListWithoutTheDefaultTypeHasNoModelAndType0)
{
    platform.userDefaults().setValue(LVAppLanguageKey, QStringLiteral("fr"));
    handler.loadUserLanguageWithSupprotModels({entry(LVLanguageType::English, "en")},
                                              LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(handler.getUserLanguageModel(), nullptr);
    EXPECT_EQ(handler.getDefaultUserLanguageModel(), nullptr);
    EXPECT_EQ(handler.getUserLanguagueType(), LVLanguageType::None);
    EXPECT_EQ(handler.getLanguagueWithLanguageType(LVLanguageType(42)), "en");
}

TEST(LVLanguageModelTest, TheShippedListOffersSimplifiedChineseAndEnglish)
{
    FakePlatform platform;
    const auto models = LVLanguageModel::modelsFromBundle(lv::Bundle::main());
    ASSERT_EQ(models.size(), 2u);
    // The settings page hands the index of the chosen pop-up item (1 and up) over as the language type, so
    // the list holds the types 1, 2, ... in that order.
    EXPECT_EQ(models[0]->type, LVLanguageType::English);
    EXPECT_EQ(models[0]->showLid, "en");
    EXPECT_EQ(models[1]->type, LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(models[1]->showLid, "zh-Hans");
    for (const auto& model : models)
        EXPECT_TRUE(lv::Bundle::main().strings(model->showLid)) << "every offered language has its folder";
}

} // namespace

namespace {

// Every function name of the shipped defaults, and the two the eraser toggle shows.
void collectNames(const lv::Value& value, QStringList& names)
{
    if (value.isDictionary()) {
        for (const auto& [key, child] : value.toDictionary()) {
            if (key == "mName" && child.isString())
                names << child.toString();
            collectNames(child, names);
        }
    } else if (value.isArray()) {
        for (const lv::Value& child : value.toArray())
            collectNames(child, names);
    }
}

TEST(StringsTablesTest, EveryOfferedLanguageNamesEveryShippedFunction)
{
    FakePlatform platform;
    const lv::Bundle& bundle = lv::Bundle::main();
    QStringList names{"MKeyEvent_BrushTool", "MKeyEvent_Eraser"};
    const QStringList files = QDir(bundle.root() + "/plist").entryList({"MPref_*.plist"}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const std::optional<lv::Value> defaults = bundle.plist(file.chopped(6));
        ASSERT_TRUE(defaults) << file.toStdString();
        collectNames(*defaults, names);
    }
    names.removeDuplicates();
    for (const auto& model : LVLanguageModel::modelsFromBundle(bundle)) {
        const std::optional<lv::StringsTable> table = bundle.strings(model->showLid);
        ASSERT_TRUE(table) << model->showLid.toStdString();
        for (const QString& name : names)
            EXPECT_TRUE(table->contains(name)) << model->showLid.toStdString() << " lacks " << name.toStdString();
    }
}

} // namespace
