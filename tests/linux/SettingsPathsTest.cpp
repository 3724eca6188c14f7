/*
 * Tests check where XdgSettingsPaths and TemporarySettingsPaths put the configuration folder, the
 * preference folder, the user defaults file and the documents folder. The XDG tests set
 * environment variables through ScopedEnvironment and write a user-dirs.dirs file that moves the
 * documents folder. They also check that working out the paths creates no folder. The temporary
 * variant must keep the same layout under its own root, give each instance its own documents
 * folder and remove the root, with what was made inside it, when destroyed.
 */
#include "linux/XdgSettingsPaths.h"
#include "platform/fake/TemporarySettingsPaths.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

using lv::platform::TemporarySettingsPaths;
using lv::platform::XdgSettingsPaths;
using lv::test::ScopedEnvironment;

namespace {

TEST(XdgSettingsPaths, FollowsXdgConfigHomeAndUserDirs)
{
    QTemporaryDir configHome;
    ASSERT_TRUE(configHome.isValid());
    ScopedEnvironment xdg("XDG_CONFIG_HOME", configHome.path());
    QFile userDirs(configHome.path() + "/user-dirs.dirs");
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    // The documents entry names an absolute folder inside the temporary folder, such as
    // <configHome>/Papers, so documentsFolder() can only return it by reading this file.
    userDirs.write("XDG_DOCUMENTS_DIR=\"" + configHome.path().toUtf8() + "/Papers\"\n");
    userDirs.close();

    XdgSettingsPaths paths;
    EXPECT_EQ(paths.configFolder(), configHome.path() + "/lorvan-tablet");
    EXPECT_EQ(paths.prefFolder(), configHome.path() + "/lorvan-tablet/lorvan_pref");
    EXPECT_EQ(paths.userDefaultsFile(), configHome.path() + "/lorvan-tablet/userDefaults.ini");
    EXPECT_EQ(paths.documentsFolder(), configHome.path() + "/Papers");
    EXPECT_FALSE(QDir(paths.configFolder()).exists());
}

TEST(XdgSettingsPaths, FallsBackToDotConfigInHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnvironment homeVariable("HOME", home.path());
    // Passing nullopt leaves XDG_CONFIG_HOME unset, so the folder must come from HOME followed by
    // /.config.
    ScopedEnvironment xdg("XDG_CONFIG_HOME", std::nullopt);

    EXPECT_EQ(XdgSettingsPaths().configFolder(), home.path() + "/.config/lorvan-tablet");
}

TEST(TemporarySettingsPaths, KeepsTheRealLayoutInAFolderItRemoves)
{
    QString root;
    {
        TemporarySettingsPaths paths;
        root = paths.configHome();
        EXPECT_TRUE(paths.configFolder().startsWith(root + "/"));
        EXPECT_EQ(paths.configFolder(), root + "/lorvan-tablet");
        EXPECT_EQ(paths.prefFolder(), root + "/lorvan-tablet/lorvan_pref");
        EXPECT_EQ(paths.userDefaultsFile(), root + "/lorvan-tablet/userDefaults.ini");
        EXPECT_FALSE(QDir(paths.configFolder()).exists());
        // A second instance is compared, so each instance must get a documents folder of its own.
        EXPECT_NE(paths.documentsFolder(), TemporarySettingsPaths().documentsFolder());

        ASSERT_TRUE(QDir().mkpath(paths.prefFolder()));
        ASSERT_TRUE(QDir().mkpath(paths.documentsFolder()));
    }
    // The root is gone even though folders were made inside it before destruction.
    EXPECT_FALSE(QDir(root).exists());
}

} // namespace
