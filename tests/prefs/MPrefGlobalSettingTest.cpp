/*
 * Tests the global settings file that loadOrCreate reads or creates in the fake platform's
 * settings folder. On first start, or when the file is unreadable (it is then kept aside), the
 * defaults are written. A partial file is read with its gaps filled and is not rewritten. save
 * writes every switch, and a failed save leaves whatever occupies the path.
 */
#include "prefs/MPrefGlobalSetting.h"
#include "common/core/PropertyList.h"
#include "platform/fake/FakePlatform.h"
#include "prefs/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using lv::Dictionary;
using lv::Value;

struct MPrefGlobalSettingTest : ::testing::Test {
    // Built from the same fake platform paths that MPrefGlobalSetting uses, so it must equal
    // getFilePath.
    QString path() { return platform.paths().prefFolder() + "/.globalSetting"; }

    void writeBytes(const QByteArray& bytes)
    {
        // The settings folder does not exist until something is written, so it is created first; a
        // fatal assertion here ends only this helper, not the calling test.
        ASSERT_TRUE(QDir().mkpath(platform.paths().prefFolder()));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray readBytes(const QString& file) const
    {
        QFile f(file);
        // A missing file reads as empty bytes, so the comparison fails instead of the test
        // stopping.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    lv::platform::FakePlatform platform;
};

// The exact bytes of a first-start file: keys in alphabetical order, tab indentation, and no
// languageStr because it starts unset.
const QByteArray defaultsFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>kjjEnable</key>
	<false/>
	<key>pressureEnable</key>
	<false/>
	<key>skinIndex</key>
	<integer>0</integer>
	<key>tipsEnable</key>
	<false/>
	<key>wheelEnable</key>
	<false/>
</dict>
</plist>
)";

TEST_F(MPrefGlobalSettingTest, TheFileLivesInTheSettingsFolder)
{
    EXPECT_EQ(MPrefGlobalSetting::getFilePath(), path());
}

TEST_F(MPrefGlobalSettingTest, FirstStartWritesTheDefaults)
{
    const auto setting = MPrefGlobalSetting::loadOrCreate();
    ASSERT_TRUE(setting);
    EXPECT_FALSE(setting->kjjEnable || setting->tipsEnable || setting->wheelEnable || setting->pressureEnable);
    EXPECT_EQ(setting->skinIndex, 0);
    // languageStr is an optional that stays disengaged when no file supplies it.
    EXPECT_FALSE(setting->languageStr);
    EXPECT_EQ(readBytes(path()), defaultsFile);
}

TEST_F(MPrefGlobalSettingTest, MissingKeysOfAFileReadAsTheirDefaults)
{
    // Holds an unknown key (theme), a set language, and lacks four of the five switches.
    const QByteArray partial = R"(<plist version="1.0"><dict>
        <key>tipsEnable</key><true/>
        <key>languageStr</key><string>de</string>
        <key>theme</key><string>dark</string>
        </dict></plist>)";
    writeBytes(partial);
    const auto setting = MPrefGlobalSetting::loadOrCreate();
    EXPECT_TRUE(setting->tipsEnable);
    EXPECT_FALSE(setting->kjjEnable || setting->wheelEnable || setting->pressureEnable);
    EXPECT_EQ(setting->skinIndex, 0);
    EXPECT_EQ(setting->languageStr, "de");
    // A file that parses is left byte for byte as it was, even though keys are missing and one is
    // unknown.
    EXPECT_EQ(readBytes(path()), partial) << "a readable file is not rewritten";
}

TEST_F(MPrefGlobalSettingTest, AnUnreadableFileIsKeptAsideAndReplacedByTheDefaults)
{
    // These bytes do not parse as a property list, which triggers the keep-aside path.
    writeBytes("not a property list");
    const auto setting = MPrefGlobalSetting::loadOrCreate();
    EXPECT_FALSE(setting->tipsEnable);
    const QStringList copies = lv::SettingsFile::keptAsideCopies(path());
    // Exactly one copy is made for one bad file, and it holds the original bytes unchanged.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readBytes(copies.first()), "not a property list");
    EXPECT_EQ(readBytes(path()), defaultsFile);
}

TEST_F(MPrefGlobalSettingTest, SavingWritesTheSwitches)
{
    auto setting = MPrefGlobalSetting::loadOrCreate();
    setting->wheelEnable = true;
    setting->skinIndex = 2;
    setting->languageStr = "ja";
    ASSERT_TRUE(setting->save().ok());

    const lv::Result<Value> written = lv::PropertyList::readFile(path());
    ASSERT_TRUE(written.ok());
    // Compared as values, not bytes, so key order does not matter; languageStr is written now only
    // because it was set.
    EXPECT_TRUE(*written
                == Value(Dictionary{{"kjjEnable", false},
                                    {"tipsEnable", false},
                                    {"wheelEnable", true},
                                    {"pressureEnable", false},
                                    {"skinIndex", 2},
                                    {"languageStr", "ja"}}));
    // A second load reads the saved file back, closing the round trip.
    EXPECT_TRUE(MPrefGlobalSetting::loadOrCreate()->wheelEnable);
}

TEST_F(MPrefGlobalSettingTest, AFailedWriteLeavesWhatWasThere)
{
    // A directory at the file's own path makes any write there fail.
    ASSERT_TRUE(QDir().mkpath(path() + "/occupied"));
    MPrefGlobalSetting setting;
    EXPECT_FALSE(setting.save().ok());
    // The failed save leaves the directory in place; nothing is removed to make room.
    EXPECT_TRUE(QFileInfo(path() + "/occupied").isDir());
}

} // namespace
