/*
 * Checks that OpenTarget::resolve accepts installed desktop entries and http or https addresses,
 * and refuses each of the other inputs listed. For each accepted input it checks the application
 * id, the address and the name to show. A fake platform holds two copies of one entry: one
 * installed and one in a downloads folder. The user language is set so that the installed entry's
 * zh_CN name is the one shown.
 */
#include "common/core/OpenTarget.h"

#include "common/core/LVLanguageHandler.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

using lv::platform::FakePlatform;

namespace {

TEST(OpenTarget, TakesOnlyInstalledApplicationsAndWebAddresses)
{
    FakePlatform platform;
    // The installed copy sits in a kde subfolder and has a zh_CN name. Its expected application id
    // includes that subfolder, as kde-editor.desktop.
    platform.workspace().addDesktopEntry({.id = {},
                                          .path = "/usr/share/applications/kde/editor.desktop",
                                          .name = "Editor",
                                          .localizedName = {},
                                          .executable = "editor",
                                          .startupWMClass = {},
                                          .icon = {}},
                                         {{"zh_CN", QStringLiteral("编辑器")}});
    // The same entry where a download would put it: readable, not installed.
    platform.workspace().addDesktopEntry({.id = {},
                                          .path = "/home/user/Downloads/editor.desktop",
                                          .name = "Editor",
                                          .localizedName = {},
                                          .executable = "editor",
                                          .startupWMClass = {},
                                          .icon = {}});
    LVLanguageHandler languages(platform.userDefaults(), platform.systemLanguages());
    // With zh-Hans chosen, the installed entry is expected to show its zh_CN name rather than
    // Editor.
    languages.setUserLanguage(QStringLiteral("zh-Hans"));

    struct Case {
        const char* appPath;
        const char* applicationId;
        const char* address;
        const char* shownName;
    };
    // Accepted forms are a full path, a bare id, a path with .. that stays inside the applications
    // folder, and web addresses. An uppercase scheme comes back lowercased, and a web address
    // shows its host as its name.
    const Case taken[] = {
        {"/usr/share/applications/kde/editor.desktop", "kde-editor.desktop", "", "编辑器"},
        {"kde-editor.desktop", "kde-editor.desktop", "", "编辑器"},
        {"/usr/share/applications/x/../kde/editor.desktop", "kde-editor.desktop", "", "编辑器"},
        {"https://example.org/manual?page=2", "", "https://example.org/manual?page=2", "example.org"},
        {"HTTP://127.0.0.1:8080/", "", "http://127.0.0.1:8080/", "127.0.0.1"},
    };
    for (const Case& c : taken) {
        const std::optional<OpenTarget> target = OpenTarget::resolve(QString::fromUtf8(c.appPath));
        ASSERT_TRUE(target) << c.appPath;
        EXPECT_EQ(target->applicationId, QString::fromUtf8(c.applicationId)) << c.appPath;
        EXPECT_EQ(target->address, QUrl(QString::fromUtf8(c.address))) << c.appPath;
        EXPECT_EQ(target->shownName, QString::fromUtf8(c.shownName)) << c.appPath;
    }

    // Refused inputs are the downloads copy, a .. that escapes the folder, a look-alike folder,
    // relative paths, file URLs, other files and schemes, an address with no host, a bare host and
    // empty input.
    for (const char* refused :
         {"/home/user/Downloads/editor.desktop", "editor.desktop",
          "/usr/share/applications/../../../home/user/Downloads/editor.desktop",
          "/usr/share/applications-old/kde/editor.desktop", "kde/editor.desktop",
          "file:///usr/share/applications/kde/editor.desktop", "/home/user/notes.txt", "/", "ftp://example.org/tool",
          "smb://server/share/editor.desktop", "https://", "javascript:x", "example.org", ""}) {
        EXPECT_FALSE(OpenTarget::resolve(QString::fromUtf8(refused))) << refused;
    }
}

} // namespace
