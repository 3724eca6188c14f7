#include "prefs/SettingsFile.h"
#include "support/NoFreeDescriptors.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

constexpr char kSettings[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>speed</key><integer>3</integer></dict></plist>)";

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral(".KT202"));
    }

    void writeBytes(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<unreadable>");
    }

    // The settings, written whole, then read while no descriptor is free: a good file that cannot be read.
    void writeAndFailToRead()
    {
        writeBytes(path, kSettings);
        const lv::test::NoFreeDescriptors exhausted;
        ASSERT_TRUE(exhausted.exhausted());
        EXPECT_FALSE(lv::SettingsFile::read(path));
    }

    QTemporaryDir folder;
    QString path;
};

TEST_F(SettingsFileTest, AByteOrderMarkBeforeTheXmlIsAccepted)
{
    writeBytes(path, QByteArray("\xEF\xBB\xBF") + kSettings);
    const auto read = lv::SettingsFile::read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(QStringLiteral("speed")).toInteger(), 3);
    EXPECT_TRUE(lv::SettingsFile::keptAsideCopies(path).isEmpty());
}

TEST_F(SettingsFileTest, APipeOrFolderAtThePathIsNeitherReadNorMoved)
{
    // A pipe with no writer would block a plain open for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_FALSE(lv::SettingsFile::read(path));
    EXPECT_FALSE(lv::SettingsFile::write(path, {}));
    EXPECT_FALSE(QFileInfo(path).isFile());
    EXPECT_TRUE(QFileInfo::exists(path)) << "left alone";

    const QString folderPath = folder.filePath(QStringLiteral(".KT201"));
    ASSERT_TRUE(QDir().mkpath(folderPath + QStringLiteral("/inside")));
    EXPECT_FALSE(lv::SettingsFile::read(folderPath));
    EXPECT_TRUE(QFileInfo::exists(folderPath + QStringLiteral("/inside")));
    EXPECT_TRUE(lv::SettingsFile::keptAsideCopies(path).isEmpty());
    EXPECT_TRUE(lv::SettingsFile::keptAsideCopies(folderPath).isEmpty());
}

TEST_F(SettingsFileTest, EachDamagedFileIsKeptAsideUnderItsOwnNameAndTheNewestFiveStay)
{
    for (int i = 0; i < 7; ++i) {
        writeBytes(path, "damaged " + QByteArray::number(i));
        EXPECT_FALSE(lv::SettingsFile::read(path));
    }
    const QStringList copies = lv::SettingsFile::keptAsideCopies(path);
    ASSERT_EQ(copies.size(), lv::SettingsFile::kMaxKeptAside);
    for (int i = 0; i < copies.size(); ++i) {
        QFile copy(copies[i]);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), "damaged " + QByteArray::number(i + 2)) << "oldest first, the first two gone";
    }
}

// A folder in the way of the settings folder: the save fails and says what the system said.
TEST_F(SettingsFileTest, AFolderThatCannotBeMadeIsReportedWithTheSystemsReason)
{
    writeBytes(folder.filePath(QStringLiteral("plain")), "a file where a folder would go");
    const QString inside = folder.filePath(QStringLiteral("plain/lorvan_pref/.KT202"));
    const lv::test::RecordedMessages warnings(QtWarningMsg);
    const lv::Result<void> written = lv::SettingsFile::write(inside, {{QStringLiteral("speed"), 9}});
    ASSERT_FALSE(written);
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOTDIR));
    EXPECT_TRUE(written.error().contains(reason)) << qPrintable(written.error());
    const QStringList lines = warnings.linesWith(QStringLiteral("cannot make the settings folder"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(reason)) << qPrintable(lines.first());
}

TEST_F(SettingsFileTest, OnlyRegularFilesAreEverRemovedAsOldCopies)
{
    // A folder that sorts as the oldest copy, with something of the user's in it.
    const QString oldest =
        path + QLatin1String(lv::SettingsFile::kCorruptSuffix) + QStringLiteral("19700101T000000.000Z");
    ASSERT_TRUE(QDir().mkpath(oldest));
    writeBytes(oldest + QStringLiteral("/keep.txt"), "the user's");
    for (int i = 0; i < 6; ++i) {
        writeBytes(path, "damaged");
        lv::SettingsFile::read(path);
    }
    EXPECT_TRUE(QFileInfo::exists(oldest + QStringLiteral("/keep.txt")));
}

// A good file the program may not read for a moment (here no descriptor is left; root reads any mode) is
// no damaged file: it stays where it is and no save replaces it until it has been read again.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeitherKeptAsideNorSavedOver)
{
    if (!lv::test::kDescriptorsMayRunOut)
        GTEST_SKIP() << "the sanitizers' checks need free descriptors";
    ASSERT_NO_FATAL_FAILURE(writeAndFailToRead());
    EXPECT_TRUE(lv::SettingsFile::keptAsideCopies(path).isEmpty());
    const lv::Dictionary changed{{QStringLiteral("speed"), 9}};
    const lv::Result<void> refused = lv::SettingsFile::write(path, changed);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains("Too many open files")) << qPrintable(refused.error());
    EXPECT_EQ(bytesOf(path), kSettings);

    // Read again once the fault passed: the user's settings come back and saves go through.
    const auto read = lv::SettingsFile::read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(QStringLiteral("speed")).toInteger(), 3);
    EXPECT_TRUE(lv::SettingsFile::write(path, changed));
    EXPECT_EQ(lv::SettingsFile::read(path)->at(QStringLiteral("speed")).toInteger(), 9);
}

// The hold ends with the file it was for: once it is gone (the user cleared the settings), a save
// writes a new one.
TEST_F(SettingsFileTest, AFileThatCouldNotBeReadMayBeWrittenOnceItIsGone)
{
    if (!lv::test::kDescriptorsMayRunOut)
        GTEST_SKIP() << "the sanitizers' checks need free descriptors";
    ASSERT_NO_FATAL_FAILURE(writeAndFailToRead());
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(lv::SettingsFile::write(path, {{QStringLiteral("speed"), 9}}));
    EXPECT_EQ(lv::SettingsFile::read(path)->at(QStringLiteral("speed")).toInteger(), 9);
}

// Far larger than any settings file: refused unparsed, and kept aside as damaged, naming its size.
TEST_F(SettingsFileTest, AFileFarLargerThanAnySettingsFileIsKeptAsideUnparsed)
{
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(32 * 1024 * 1024 - 1));
    }
    EXPECT_FALSE(lv::SettingsFile::read(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList copies = lv::SettingsFile::keptAsideCopies(path);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(QFileInfo(copies.first()).size(), 32 * 1024 * 1024 - 1);
}

} // namespace
