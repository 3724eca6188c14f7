/*
 * Checks that lv::SettingsFileCache hands back the dictionary lv::SettingsFile wrote, and parses a
 * file again only when it was replaced or forgotten. Once the file is removed or damaged, the
 * cache never serves the stale copy. parseCount() is the witness: each test compares it with the
 * number of real parses its reads must have caused.
 */
#include "prefs/SettingsFileCache.h"
#include "prefs/SettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

lv::Dictionary settings(qint64 speed)
{
    lv::Dictionary dictionary;
    dictionary.insert_or_assign(QStringLiteral("speed"), lv::Value(speed));
    return dictionary;
}

// Returns -1 when the read gave nothing, so a failed read can never equal the speeds 3 or 4 that
// the tests expect.
qint64 speedIn(const std::optional<lv::Dictionary>& dictionary)
{
    return dictionary ? dictionary->at(QStringLiteral("speed")).toInteger() : -1;
}

class SettingsFileCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral(".KT202"));
    }

    QTemporaryDir folder;
    QString path;
    // gtest builds a new fixture for each test, so each test starts with a fresh cache and
    // parseCount() counts only that test's parses.
    lv::SettingsFileCache cache;
};

TEST_F(SettingsFileCacheTest, AnUnchangedFileIsParsedOnce)
{
    ASSERT_TRUE(lv::SettingsFile::write(path, settings(3)));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(speedIn(cache.read(path)), 3);
    // Five reads but one parse: the four reads after the first are answered from the cache.
    EXPECT_EQ(cache.parseCount(), 1u);
}

TEST_F(SettingsFileCacheTest, ASaveOfTheSameSizeAtOnceIsSeen)
{
    // The same size, written again within the file system's time granularity: only the replaced file
    // tells the two apart.
    ASSERT_TRUE(lv::SettingsFile::write(path, settings(3)));
    EXPECT_EQ(speedIn(cache.read(path)), 3);
    ASSERT_TRUE(lv::SettingsFile::write(path, settings(4)));
    EXPECT_EQ(speedIn(cache.read(path)), 4);
    // Two parses: the second write replaced the file, so the cached dictionary holding speed 3 was
    // not reused.
    EXPECT_EQ(cache.parseCount(), 2u);
}

TEST_F(SettingsFileCacheTest, AFileGoneOrDamagedIsNotServedFromTheCache)
{
    ASSERT_TRUE(lv::SettingsFile::write(path, settings(3)));
    EXPECT_EQ(speedIn(cache.read(path)), 3);
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(cache.read(path)) << "removed";

    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<plist><dict><key>speed</key>");
    damaged.close();
    EXPECT_FALSE(cache.read(path)) << "damaged";
    EXPECT_FALSE(QFile::exists(path)) << "the damaged file is kept aside, as without the cache";
}

TEST_F(SettingsFileCacheTest, ForgettingMakesTheNextReadParseAgain)
{
    ASSERT_TRUE(lv::SettingsFile::write(path, settings(3)));
    cache.read(path);
    cache.forget(path);
    EXPECT_EQ(speedIn(cache.read(path)), 3);
    EXPECT_EQ(cache.parseCount(), 2u);
}

} // namespace
