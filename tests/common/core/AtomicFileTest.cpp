/*
 * Tests AtomicFile::write through a table of file calls that pass to the system except at one
 * chosen failing step. SetUp resets the chosen step and the counters, then writes "old settings"
 * to a hidden file in a temporary folder. Each test checks the result, the file's contents and
 * that no stray file is left in the folder. The loop tests call SetUp again for each case to get a
 * fresh state.
 */
#include "common/core/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Which call of a write fails, and how; the others go to the system.
enum class Step { None, CreateAside, Write, ShortWriteThenFull, Flush, Close, Rename, OpenFolder, FlushFolder };
// Globals, because the free functions in the call table below cannot capture test state.
Step failing = Step::None;
int opens = 0;
int fsyncs = 0;
int writes = 0;

// Non-folder opens fail with EACCES for CreateAside, and folder opens fail with EIO for
// OpenFolder. Only successful opens are counted, so zero opens proves nothing was created.
int testOpen(const char* path, int flags, mode_t mode)
{
    const bool folder = (flags & O_DIRECTORY) != 0;
    if ((failing == Step::CreateAside && !folder) || (failing == Step::OpenFolder && folder)) {
        errno = failing == Step::CreateAside ? EACCES : EIO;
        return -1;
    }
    ++opens;
    return ::open(path, flags, mode);
}

// Every attempt is counted, failed ones included. With ShortWriteThenFull, the first call writes
// half the bytes, so 6 of the 12 in "new settings", and the next call fails. This tests that a
// short write is continued and that the later failure is still caught.
ssize_t testWrite(int fd, const void* data, size_t size)
{
    ++writes;
    if (failing == Step::Write) {
        errno = ENOSPC;
        return -1;
    }
    if (failing == Step::ShortWriteThenFull && writes == 1)
        return ::write(fd, data, size / 2);
    if (failing == Step::ShortWriteThenFull) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, size);
}

// The first fsync is the file's and the second is its folder's, so Flush fails the file and
// FlushFolder fails only the folder.
int testFsync(int fd)
{
    ++fsyncs;
    if ((failing == Step::Flush && fsyncs == 1) || (failing == Step::FlushFolder && fsyncs == 2)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

// The descriptor is really closed before failure is reported, so a failing Close leaves no open
// descriptor behind.
int testClose(int fd)
{
    const int result = ::close(fd);
    if (failing == Step::Close) {
        errno = EIO;
        return -1;
    }
    return result;
}

int testRename(const char* from, const char* to)
{
    if (failing == Step::Rename) {
        errno = EXDEV;
        return -1;
    }
    return ::rename(from, to);
}

// unlink goes straight to the system, so the clean-up of the new file after a failure is real.
const lv::FileCalls kTestCalls{testOpen, testWrite, testFsync, testClose, testRename, ::unlink};

class AtomicFileTest : public ::testing::Test {
protected:
    // Rewrites the old file on each call, so a case that replaced it still starts the next case
    // from "old settings".
    void SetUp() override
    {
        failing = Step::None;
        opens = fsyncs = writes = 0;
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral(".KT202"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old settings");
    }

    QByteArray contents() const
    {
        QFile file(path);
        // "<missing>" keeps an absent file distinct from an empty one in failure output.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // QDir::Hidden is needed because the settings file's name starts with a dot; without it, the
    // list would be empty.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    QString path;
};

TEST_F(AtomicFileTest, ANewFileReplacesTheOldOneAndIsFlushedWithItsFolder)
{
    ASSERT_TRUE(lv::AtomicFile::write(path, "new settings", kTestCalls));
    EXPECT_EQ(contents(), "new settings");
    // Two fsyncs: the new file before the rename, then its folder after it.
    EXPECT_EQ(fsyncs, 2) << "the file, then its folder";
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral(".KT202")}) << "nothing left beside it";
}

TEST_F(AtomicFileTest, AFailureAtAnyStepBeforeTheRenameKeepsTheOldFileAndRemovesTheNewOne)
{
    const struct {
        Step step;
        const char* said;
    } cases[] = {
        {Step::CreateAside, "cannot create"},  {Step::Write, "cannot write"},   {Step::ShortWriteThenFull, "cannot write"},
        {Step::Flush, "cannot flush"},         {Step::Close, "cannot close"},   {Step::Rename, "cannot replace"},
    };
    for (const auto& c : cases) {
        SetUp();
        failing = c.step;
        const lv::Result<void> written = lv::AtomicFile::write(path, "new settings", kTestCalls);
        ASSERT_FALSE(written) << int(c.step);
        EXPECT_TRUE(written.error().startsWith(QLatin1String(c.said))) << written.error().toStdString();
        EXPECT_TRUE(written.error().contains(QStringLiteral(".KT202"))) << "names the file";
        EXPECT_EQ(contents(), "old settings") << int(c.step);
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral(".KT202")}) << int(c.step);
    }
}

// Opening or syncing the folder happens after the rename, so the new contents are already in place
// even though write reports failure.
TEST_F(AtomicFileTest, AFolderThatCannotBeFlushedIsReportedAfterTheReplacement)
{
    for (const Step step : {Step::OpenFolder, Step::FlushFolder}) {
        SetUp();
        failing = step;
        const lv::Result<void> written = lv::AtomicFile::write(path, "new settings", kTestCalls);
        EXPECT_FALSE(written) << int(step);
        EXPECT_EQ(contents(), "new settings") << int(step);
    }
}

TEST_F(AtomicFileTest, WhatIsNotARegularFileIsLeftAlone)
{
    const QString fifo = folder.filePath(QStringLiteral(".TD156"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const lv::Result<void> written = lv::AtomicFile::write(fifo, "new settings", kTestCalls);
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().contains(QStringLiteral("not a regular file")));
    // The FIFO is refused before any open, so the call never blocks on a pipe with no reader.
    EXPECT_EQ(opens, 0);
}

// The settings path is made a symbolic link to another file. After the write it must still be a
// link, with the new contents readable through it.
TEST_F(AtomicFileTest, ALinkedFileStaysLinked)
{
    const QString own = folder.filePath(QStringLiteral("dotfiles-KT202"));
    ASSERT_TRUE(QFile::rename(path, own));
    ASSERT_TRUE(QFile::link(own, path));
    ASSERT_TRUE(lv::AtomicFile::write(path, "new settings", kTestCalls));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(contents(), "new settings");
}

} // namespace
