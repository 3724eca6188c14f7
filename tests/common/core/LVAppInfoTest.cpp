/*
 * Tests LVAppInfo's lookups of desktop entries held by the fake workspace: display names, the
 * mapping from interface languages to desktop locales, bundle identifiers, info dictionaries and
 * the application's own identity. The fixture registers two entries, an editor with translated
 * names keyed by desktop locale and a tool with no name at all. A language handler on the same
 * fake user defaults sets the interface language, which nameWithPath turns into a locale to pick a
 * translation. Edits to the defaults file made by hand are shown not to change that language.
 */
#include "common/core/LVAppInfo.h"

#include "common/core/LVLanguageHandler.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

using lv::platform::DesktopEntry;
using lv::platform::FakePlatform;

namespace {

const QString editorPath = QStringLiteral("/usr/share/applications/org.example.Editor.desktop");
const QString toolPath = QStringLiteral("/usr/share/applications/tool.desktop");

class LVAppInfoTest : public ::testing::Test {
protected:
    // The second argument maps desktop locales to translated names; only the editor gets any.
    LVAppInfoTest()
    {
        platform.workspace().addDesktopEntry({.id = "org.example.Editor.desktop",
                                              .path = editorPath,
                                              .name = "Editor",
                                              .localizedName = {},
                                              .executable = "/usr/bin/example-editor",
                                              .startupWMClass = {},
                                              .icon = {}},
                                             {{"zh_CN", QStringLiteral("编辑器")}, {"de", "Bearbeiter"}});
        // An entry without a name: only its program names it.
        platform.workspace().addDesktopEntry({.id = "tool.desktop",
                                              .path = toolPath,
                                              .name = {},
                                              .localizedName = {},
                                              .executable = "/opt/tools/bin/example-tool",
                                              .startupWMClass = {},
                                              .icon = {}});
    }

    FakePlatform platform;
    // Declared after platform so that platform's defaults and languages exist when the handler is
    // built.
    LVLanguageHandler languages{platform.userDefaults(), platform.systemLanguages()};
};

TEST_F(LVAppInfoTest, NameWithPathTakesTheInterfaceLanguageThenNameThenTheProgram)
{
    struct Case {
        const char* what;
        const char* language;
        QString path;
        std::optional<QString> name;
    };
    // zh-Hans maps to zh_CN and finds its translation; de maps to de_DE, which has no entry, and
    // falls back to the bare de; fr has neither and gets Name; the tool takes the last part of its
    // executable path; a missing file, a folder or an empty path give nullopt.
    const Case cases[] = {
        {"translated for the interface language", "zh-Hans", editorPath, QStringLiteral("编辑器")},
        {"translated through the language alone", "de", editorPath, QStringLiteral("Bearbeiter")},
        {"no translation: Name", "fr", editorPath, QStringLiteral("Editor")},
        {"no Name: the program's file name", "zh-Hans", toolPath, QStringLiteral("example-tool")},
        {"not an entry", "zh-Hans", QStringLiteral("/usr/share/applications/none.desktop"), std::nullopt},
        {"a folder", "zh-Hans", QStringLiteral("/usr/share/applications"), std::nullopt},
        {"no path", "zh-Hans", QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        // The interface language is set before each lookup, since it chooses the locale.
        languages.setUserLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(LVAppInfo::nameWithPath(c.path), c.name) << c.what;
    }
}

// The user defaults file, edited by hand while the program runs, is read again for other values; the names stay in
// the language the application is in.
TEST_F(LVAppInfoTest, AnEditOfTheLanguageByHandLeavesTheNamesInTheApplicationsLanguage)
{
    languages.setUserLanguage(QStringLiteral("zh-Hans"));
    // The defaults now hold de, as the next line confirms, yet the name stays in the zh-Hans set
    // through the handler.
    platform.userDefaults().setByHand(QStringLiteral("LVAppLanguage"), QStringLiteral("de"));
    ASSERT_EQ(platform.userDefaults().freshValue(QStringLiteral("LVAppLanguage")).toString(), "de");
    EXPECT_EQ(LVAppInfo::nameWithPath(editorPath), QStringLiteral("编辑器"));
}

TEST_F(LVAppInfoTest, WithoutAnInterfaceLanguageTheSessionLanguagesServe)
{
    LVAppInfo::nameWithPath(editorPath);
    // No language was set, so the workspace is asked with an empty locale.
    EXPECT_EQ(platform.workspace().lastLocale(), QString());
}

TEST_F(LVAppInfoTest, InterfaceLanguagesBecomeDesktopLocales)
{
    struct Case {
        const char* language;
        const char* locale;
    };
    // A region after a hyphen becomes an underscore suffix, a bare language gains a fixed region,
    // zh-Hans and zh-Hant take zh_CN and zh_TW, and an empty language stays empty.
    for (const Case& c : {Case{"zh-Hans", "zh_CN"}, Case{"zh-Hant", "zh_TW"}, Case{"en", "en_US"}, Case{"de", "de_DE"},
                          Case{"pt-BR", "pt_BR"}, Case{"", ""}}) {
        EXPECT_EQ(LVAppInfo::desktopLocaleForLanguage(QString::fromLatin1(c.language)), QString::fromLatin1(c.locale))
            << c.language;
    }
}

TEST_F(LVAppInfoTest, BundleIdentifierIsTheDesktopFileId)
{
    EXPECT_EQ(LVAppInfo::bundleIDWithPath(editorPath), QStringLiteral("org.example.Editor.desktop"));
    // A path with no registered entry has no identifier.
    EXPECT_EQ(LVAppInfo::bundleIDWithPath(QStringLiteral("/nowhere.desktop")), std::nullopt);

    // The info dictionary uses bundle-style keys; the executable key holds only the file name of
    // the program path.
    const std::optional<QVariantMap> info = LVAppInfo::infoDictWithAppPath(editorPath);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value("CFBundleIdentifier").toString(), QStringLiteral("org.example.Editor.desktop"));
    EXPECT_EQ(info->value("CFBundleName").toString(), QStringLiteral("Editor"));
    EXPECT_EQ(info->value("CFBundleExecutable").toString(), QStringLiteral("example-editor"));
    EXPECT_EQ(LVAppInfo::bundleIDWithInfoDict(*info), QStringLiteral("org.example.Editor.desktop"));
    // A dictionary without an identifier key yields nullopt.
    EXPECT_EQ(LVAppInfo::bundleIDWithInfoDict({{"CFBundleName", "Editor"}}), std::nullopt);
    EXPECT_FALSE(LVAppInfo::infoDictWithAppPath(QStringLiteral("/nowhere.desktop")));
}

TEST_F(LVAppInfoTest, OwnApplication)
{
    // LORVAN_VERSION is a macro defined by the build.
    EXPECT_EQ(LVAppInfo::appBundleIdentifier(), QStringLiteral("com.lorvan.Tablet.desktop"));
    EXPECT_EQ(LVAppInfo::appVersion(), QStringLiteral(LORVAN_VERSION));
    EXPECT_FALSE(LVAppInfo::appName().isEmpty());
}

} // namespace
