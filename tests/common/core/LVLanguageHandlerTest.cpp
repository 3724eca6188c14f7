#include "common/core/LVLanguageHandler.h"

#include "common/core/LVLocalizedString.h"
#include "common/core/LVNC.h"
#include "platform/fake/FakePlatform.h"
#include "support/RecordedMessages.h"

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
    EXPECT_EQ(handler.curLanguage(), "de");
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
    EXPECT_EQ(handler.curLanguage(), "xx");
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

// The stored code is read when the list is loaded and not again: the user defaults file, edited by hand while the
// program runs, is read again for other values, and that must not turn the texts, the current entry or the code to
// the edited language. A switch through the handler still changes all three.
TEST_F(LVLanguageHandlerTest, ACodeWrittenByHandIsNotTakenWhileTheProgramRuns)
{
    platform.userDefaults().setValue(LVAppLanguageKey, QStringLiteral("en"));
    handler.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
    platform.userDefaults().setByHand(LVAppLanguageKey, QStringLiteral("de"));
    ASSERT_EQ(platform.userDefaults().freshValue(LVAppLanguageKey).toString(), "de") << "the edit was read";

    EXPECT_EQ(handler.getUserLanguage(), QStringLiteral("en"));
    EXPECT_EQ(handler.getUserLanguageModel()->showLid, "en");
    EXPECT_EQ(handler.getUserLanguagueType(), LVLanguageType::English);
    EXPECT_EQ(LVLanguageHandler::applicationLanguage(), "en");
    EXPECT_EQ(announcements.count, 0);

    handler.setUserLanguagueType(LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(stored().toString(), "zh-Hans") << "a switch writes over the edit";
    EXPECT_EQ(LVLanguageHandler::applicationLanguage(), "zh-Hans");
    EXPECT_EQ(handler.getUserLanguagueType(), LVLanguageType::SimplifiedChinese);
    EXPECT_EQ(announcements.count, 1);
}

// A code written by hand comes from outside: however long it is, each log line that names it, at every level, holds
// only its start and its length.
TEST_F(LVLanguageHandlerTest, AHugeStoredCodeIsCutInEveryLogLine)
{
    const struct {
        const char* what;
        QString code;
        // A code that is no folder name is refused before the bundle looks for its folder.
        bool lookedFor;
    } codes[] = {
        {"a code of letters", QString(200'000, QLatin1Char('a')), true},
        {"a code that is no folder name", QString(100'000, QLatin1Char('b')) + '/' + QString(99'999, QLatin1Char('b')),
         false},
    };
    // Kept across repeats of the test: a language without a table is logged once a process.
    static int round = 0;
    for (const auto& c : codes) {
        for (const QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg}) {
            SCOPED_TRACE(std::string(c.what) + ", messages of type " + std::to_string(int(type)));
            const QString code = c.code + QString::number(round++);
            platform.userDefaults().setValue(LVAppLanguageKey, code);
            LVLanguageHandler loading(platform.userDefaults(), platform.systemLanguages());
            const lv::test::RecordedMessages recorded(type);
            loading.loadUserLanguageWithSupprotModels(shippedList(), LVLanguageType::SimplifiedChinese);
            EXPECT_EQ(LVLocalizedString(QStringLiteral("确定")), QStringLiteral("确定"));
            if (type != QtDebugMsg || c.lookedFor) {
                EXPECT_FALSE(recorded.linesWith(QStringLiteral("(%1 characters)").arg(code.size())).isEmpty())
                    << "the code is named, cut";
            }
            for (const QString& line : recorded.lines())
                EXPECT_LT(line.size(), 1000) << line.left(300).toStdString();
        }
    }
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
