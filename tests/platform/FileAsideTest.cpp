#include "platform/FileAside.h"
#include "platform/fake/FaultyDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using lv::platform::FaultyDisk;
using lv::platform::FileAside;

namespace {

class FileAsideTest : public ::testing::Test {
protected:
    QString destination() const { return folder.filePath(QStringLiteral("firmware.bin")); }
    QStringList folderEntries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    QByteArray contents() const
    {
        QFile file(destination());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeDestination(const QByteArray& bytes) const
    {
        QFile file(destination());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir folder;
};

TEST_F(FileAsideTest, DestinationChangesOnlyAtCommitAndInOneStep)
{
    writeDestination("old copy");
    FileAside file(destination());
    ASSERT_EQ(file.open(), std::nullopt);
    ASSERT_EQ(file.write("new "), std::nullopt);
    ASSERT_EQ(file.write("firmware"), std::nullopt);
    EXPECT_EQ(contents(), "old copy");
    EXPECT_EQ(folderEntries().size(), 2);

    ASSERT_EQ(file.commit(), std::nullopt);
    EXPECT_EQ(contents(), "new firmware");
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

TEST_F(FileAsideTest, DroppedWithoutCommitLeavesTheDestinationAsItWas)
{
    writeDestination("old copy");
    {
        FileAside file(destination());
        ASSERT_EQ(file.open(), std::nullopt);
        ASSERT_EQ(file.write("half of it"), std::nullopt);
    }
    EXPECT_EQ(contents(), "old copy");
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

TEST_F(FileAsideTest, EachFailingStepRemovesTheFileAsideAndSaysWhichFileAndWhy)
{
    const struct {
        FaultyDisk::Step step;
        const char* words;
    } cases[] = {
        {FaultyDisk::Step::Create, "creating"},
        {FaultyDisk::Step::Write, "writing"},
        {FaultyDisk::Step::ShortWrite, "only 5 of 10 bytes"},
        {FaultyDisk::Step::Flush, "flushing"},
        {FaultyDisk::Step::Sync, "syncing"},
        {FaultyDisk::Step::Rename, "renaming"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        FileAside file(destination(), std::make_shared<FaultyDisk>(c.step));
        std::optional<QString> error = file.open();
        if (!error)
            error = file.write("0123456789");
        if (!error)
            error = file.commit();
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->contains(destination())) << qPrintable(*error);
        EXPECT_TRUE(error->contains(c.words)) << qPrintable(*error);
        if (c.step != FaultyDisk::Step::ShortWrite) {
            EXPECT_TRUE(error->contains("No space left on device")) << qPrintable(*error);
        }
        EXPECT_TRUE(folderEntries().isEmpty()) << qPrintable(folderEntries().join(", "));
        // Nothing after a failure pretends to succeed.
        EXPECT_EQ(file.write("more"), error);
        EXPECT_EQ(file.commit(), error);
        EXPECT_TRUE(folderEntries().isEmpty());
    }
}

TEST_F(FileAsideTest, FailedCommitKeepsTheOldDestination)
{
    writeDestination("old copy");
    FileAside file(destination(), std::make_shared<FaultyDisk>(FaultyDisk::Step::Rename));
    ASSERT_EQ(file.open(), std::nullopt);
    ASSERT_EQ(file.write("new firmware"), std::nullopt);
    EXPECT_TRUE(file.commit().has_value());
    EXPECT_EQ(contents(), "old copy");
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

} // namespace

namespace {

TEST_F(FileAsideTest, AFolderThatCannotBeSyncedIsReportedAfterTheReplacement)
{
    writeDestination("old copy");
    FileAside file(destination(), std::make_shared<FaultyDisk>(FaultyDisk::Step::SyncFolder));
    ASSERT_FALSE(file.open());
    ASSERT_FALSE(file.write("new copy"));
    const std::optional<QString> error = file.commit();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("folder could not be synced")) << qPrintable(*error);
    EXPECT_EQ(contents(), "new copy");
    EXPECT_EQ(folderEntries(), QStringList{"firmware.bin"});
}

TEST_F(FileAsideTest, WhatIsNotARegularFileIsNeverReplaced)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(destination()).constData(), 0600), 0);
    FileAside file(destination());
    const std::optional<QString> error = file.open();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->contains("not a regular file")) << qPrintable(*error);
    EXPECT_FALSE(QFileInfo(destination()).isFile());
    EXPECT_TRUE(QFileInfo::exists(destination()));
}

TEST_F(FileAsideTest, ALinkedDestinationStaysALink)
{
    const QString own = folder.filePath(QStringLiteral("kept-elsewhere.bin"));
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old copy");
    }
    ASSERT_TRUE(QFile::link(own, destination()));
    FileAside file(destination());
    ASSERT_FALSE(file.open());
    ASSERT_FALSE(file.write("new copy"));
    ASSERT_FALSE(file.commit());
    EXPECT_TRUE(QFileInfo(destination()).isSymLink());
    EXPECT_EQ(contents(), "new copy");
}

} // namespace
