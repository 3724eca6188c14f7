/*
 * Checks ThemeSource and MThemeManager. A source takes the entry of the "LVTheme" plist that
 * matches the settings' skinIndex and hands out one immutable shared theme. Only
 * switchThemeWithType replaces that theme, and it posts MRefreshWhenThemeChangedNoti with the new
 * one. Other tests cover the fallback to skin 0 with a warning, the all-empty theme when there are
 * no skins, and the process-wide shared source. The rest cover the two-way mapping between skin
 * names and indices, and check that the skins shipped in the located bundle are complete, use
 * valid colours and reach a readable contrast.
 */
#include "shell/MThemeManager.h"

#include "BundleFolder.h"
#include "common/core/Bundle.h"
#include "common/core/LVNC.h"
#include "common/widgets/ColorContrast.h"
#include "common/widgets/ColorHex.h"
#include "prefs/MPrefGlobalSetting.h"
#include "shell/SkinNames.h"
#include "shell/ThemeSource.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using lv::Dictionary;
using lv::ThemeSource;
using lv::test::RecordedMessages;

// A skin whose every property names its skin, so a test sees which entry a theme came from.
Dictionary skin(const QString& text, const QString& extension)
{
    // Only the text colour and the icon extension differ between skins. The select image is built
    // from the extension, so "_white" gives "tab_select_white".
    return Dictionary{{"functionTextColor", text},
                      {"functionDetailBackgroundColor", QStringLiteral("#101010")},
                      {"leftFunctionIconExtension", extension},
                      {"leftFunctionSelectImage", "tab_select" + extension}};
}

// Counts the theme announcements and keeps the theme of the last one.
class ThemeAnnouncements : public LVObserver {
public:
    // The observer is registered while it is being built, so a test can assert that building a
    // source posted nothing.
    ThemeAnnouncements()
    {
        LVNC::addObserver(
            this,
            [this](const LVNotification& n) {
                ++count;
                // The notification carries the new theme, kept so a test can compare it by pointer
                // with source.theme().
                last = n.object.as<MThemeManager>();
            },
            MRefreshWhenThemeChangedNoti);
    }
    int count = 0;
    std::shared_ptr<const MThemeManager> last;
};

class MThemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plist keys are decimal strings of skin indices.
        bundle.writePlist(
            "LVTheme",
            Dictionary{{"0", skin("#000000", "")}, {"1", skin("#111111", "_white")}, {"2", skin("#222222", "_blue")}});
    }

    lv::test::BundleFolder bundle;
    MPrefGlobalSetting global;
    ThemeAnnouncements announcements;
};

TEST_F(MThemeManagerTest, TheSkinIndexOfTheSettingsPicksItsEntry)
{
    // The index is set before the source is built; the next test shows that changing it later has
    // no effect on its own.
    global.skinIndex = 1;
    ThemeSource source(global, lv::Bundle(bundle.root()));

    const std::shared_ptr<const MThemeManager> theme = source.theme();
    EXPECT_EQ(theme->functionTextColor, "#111111");
    EXPECT_EQ(theme->leftFunctionIconExtension, "_white");
    EXPECT_EQ(theme->leftFunctionSelectImage, "tab_select_white");
    // Keys the entry lacks read empty.
    EXPECT_TRUE(theme->pressPointColor.isEmpty());
}

TEST_F(MThemeManagerTest, ASkinChangeReplacesTheThemeAndLeavesTheOldOneWhole)
{
    global.skinIndex = 1;
    ThemeSource source(global, lv::Bundle(bundle.root()));
    const std::shared_ptr<const MThemeManager> before = source.theme();
    // Repeated calls return the same object, and building the source posts no announcement.
    EXPECT_EQ(source.theme(), before);
    EXPECT_EQ(announcements.count, 0);

    global.skinIndex = 2;
    // Changing the setting alone leaves the current theme in place.
    EXPECT_EQ(source.theme(), before) << "the theme is rebuilt only by a switch";
    source.switchThemeWithType(2);

    const std::shared_ptr<const MThemeManager> after = source.theme();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->functionTextColor, "#222222");
    EXPECT_EQ(after->leftFunctionIconExtension, "_blue");
    // The old pointer still reads its own values, so a switch builds a new object instead of
    // changing the one already handed out.
    EXPECT_EQ(before->functionTextColor, "#111111");
    EXPECT_EQ(before->leftFunctionIconExtension, "_white");
    EXPECT_EQ(announcements.count, 1);
    EXPECT_EQ(announcements.last, after);
}

TEST_F(MThemeManagerTest, ASkinWithoutAnEntryShowsSkinZeroAndKeepsTheSetting)
{
    RecordedMessages warnings(QtWarningMsg);
    // 3 is past the last entry and -1 is before the first. Both show entry "0", leave skinIndex as
    // it was, and log exactly one "no skin <index>" warning.
    for (const std::int64_t index : {std::int64_t(3), std::int64_t(-1)}) {
        SCOPED_TRACE(index);
        global.skinIndex = index;
        ThemeSource source(global, lv::Bundle(bundle.root()));
        EXPECT_EQ(source.theme()->functionTextColor, "#000000");
        EXPECT_EQ(global.skinIndex, index);
        EXPECT_EQ(warnings.linesWith("no skin " + QString::number(index)).size(), 1);
    }
}

TEST_F(MThemeManagerTest, WithoutSkinsEveryPropertyIsEmptyAndSaidOnce)
{
    // A fresh folder holds no LVTheme plist.
    lv::test::BundleFolder empty;
    RecordedMessages warnings(QtWarningMsg);
    ThemeSource source(global, lv::Bundle(empty.root()));

    const std::shared_ptr<const MThemeManager> theme = source.theme();
    // toDictionary lists every field of the theme, and each one is an empty string here.
    for (const auto& [key, value] : theme->toDictionary()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_TRUE(value.toString().isEmpty());
    }
    source.switchThemeWithType(global.skinIndex);
    EXPECT_TRUE(source.theme()->functionTextColor.isEmpty());
    // Building the theme and the later switch together log exactly one warning in the lorvan.shell
    // category.
    EXPECT_EQ(warnings.linesIn("lorvan.shell").size(), 1);
}

TEST_F(MThemeManagerTest, TheSharedThemeFollowsTheSettingsItWasSetUpWith)
{
    // The shared source outlives the test, so the settings it reads do too.
    static MPrefGlobalSetting shared;
    shared.skinIndex = 1;
    // Installs a process-wide source that reads `shared`; shareInstance returns that source's
    // current theme.
    MThemeManager::setupSharedTheme(shared, lv::Bundle(bundle.root()));

    const std::shared_ptr<const MThemeManager> first = MThemeManager::shareInstance();
    EXPECT_EQ(MThemeManager::shareInstance(), first);
    EXPECT_EQ(first->functionTextColor, "#111111");

    shared.skinIndex = 0;
    // The static switchThemeWithType goes through the shared source, which then hands out a new
    // theme while `first` keeps its old values.
    MThemeManager::switchThemeWithType(0);
    EXPECT_NE(MThemeManager::shareInstance(), first);
    EXPECT_EQ(MThemeManager::shareInstance()->functionTextColor, "#000000");
    EXPECT_EQ(first->functionTextColor, "#111111");
    EXPECT_EQ(MThemeManager::sharedSource()->theme(), MThemeManager::shareInstance());
}

TEST(SkinNames, NamesAndIndicesGoBothWays)
{
    // Every index in kSkinNames maps to a name that maps back to the same index.
    for (std::int64_t index = 0; index < std::int64_t(lv::kSkinNames.size()); ++index) {
        const std::optional<QString> name = lv::skinNameWithIndex(index);
        ASSERT_TRUE(name);
        EXPECT_EQ(lv::skinIndexWithName(*name), index);
    }
    EXPECT_EQ(lv::skinIndexWithName("gray"), 0);
    EXPECT_EQ(lv::skinIndexWithName("white"), 1);
    EXPECT_EQ(lv::skinIndexWithName("blue"), 2);
    // Names match exactly and are case-sensitive, and a digit string is not accepted as a name.
    for (const char* unknown : {"", "Gray", "green", "0"})
        EXPECT_FALSE(lv::skinIndexWithName(unknown)) << unknown;
    EXPECT_FALSE(lv::skinNameWithIndex(3));
    EXPECT_FALSE(lv::skinNameWithIndex(-1));
}

// The skins the application ships: one entry per skin of the settings page, each with every property, each
// colour one the pages can apply, each picture in the bundle.
TEST(ShippedSkins, AreCompleteAndUsable)
{
    // The shipped bundle is found through this environment variable, so the test stops at once if
    // it is unset.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty(lv::Bundle::kDataDirEnvironment));
    const lv::Bundle bundle(lv::Bundle::locate());
    const std::optional<lv::Value> root = bundle.plist(MThemeManager::kResourceName);
    ASSERT_TRUE(root && root->isDictionary());
    ASSERT_EQ(root->toDictionary().size(), lv::kSkinNames.size());

    // These two fields hold a suffix and an image name, so they are not parsed as colours.
    const std::set<QString> notColours{"leftFunctionIconExtension", "leftFunctionSelectImage"};
    std::set<QString> extensions;
    for (std::int64_t index = 0; index < std::int64_t(lv::kSkinNames.size()); ++index) {
        SCOPED_TRACE(lv::skinNameWithIndex(index)->toStdString());
        const auto entry = root->toDictionary().find(QString::number(index));
        ASSERT_NE(entry, root->toDictionary().end());
        ASSERT_TRUE(entry->second.isDictionary());
        const Dictionary& values = entry->second.toDictionary();
        // fields() lists every property of the theme, and each skin must give every one of them as
        // a string.
        for (const lv::FieldTable::Field& field : MThemeManager::fields().fields()) {
            SCOPED_TRACE(field.name.toStdString());
            const auto value = values.find(field.name);
            ASSERT_NE(value, values.end());
            ASSERT_TRUE(value->second.isString());
            if (!notColours.contains(field.name)) {
                EXPECT_TRUE(colorWithRGBHex(value->second.toString()));
            }
        }
        // The entry is turned into a theme, so the image name is checked the same way the class
        // reads it.
        const auto theme = lv::objectWithDictionary<MThemeManager>(values);
        EXPECT_FALSE(bundle.imagePath(theme->leftFunctionSelectImage).isEmpty()) << "no picture in images/";
        extensions.insert(theme->leftFunctionIconExtension);
    }
    // One distinct extension per skin means no two skins share tab icons.
    EXPECT_EQ(extensions.size(), lv::kSkinNames.size()) << "each skin names its own tab icons";
}

// Every text of a shipped skin reads on the background the pages draw it on, a chosen row's on the selection too.
TEST(ShippedSkins, TheirTextsReadOnTheirBackgrounds)
{
    const struct {
        const char* text;
        const char* background;
    } pairs[] = {
        {"functionTextColor", "functionDetailBackgroundColor"},
        {"functionTextColor", "functionSubItemBackgroundColor"},
        {"highlightTextColor", "highlightBackgroundtColor"},
        {"leftFunctionTitleColor", "leftFunctionBackgroundColor"},
    };
    const lv::Bundle bundle(lv::Bundle::locate());
    const std::optional<lv::Value> root = bundle.plist(MThemeManager::kResourceName);
    ASSERT_TRUE(root && root->isDictionary());
    for (const auto& [index, entry] : root->toDictionary()) {
        ASSERT_TRUE(entry.isDictionary());
        const Dictionary& values = entry.toDictionary();
        // Gives nullopt when the key is missing or its text is not a hex colour, so both cases
        // fail the ASSERT.
        const auto colour = [&values](const char* name) {
            const auto value = values.find(QString::fromLatin1(name));
            return value == values.end() ? std::nullopt : colorWithRGBHex(value->second.toString());
        };
        for (const auto& pair : pairs) {
            // The trace uses the skin's name, or the raw key when the index has no name.
            SCOPED_TRACE(lv::skinNameWithIndex(index.toLongLong()).value_or(index).toStdString() + ": " + pair.text
                         + " on " + pair.background);
            ASSERT_TRUE(colour(pair.text) && colour(pair.background));
            // The contrast between the text and background colours must be at least
            // kReadableContrast.
            EXPECT_GE(lv::contrastRatio(*colour(pair.text), *colour(pair.background)), lv::kReadableContrast);
        }
    }
}

} // namespace
