#include "platform/FileAside.h"
#include "platform/fake/FaultyDisk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
            EXPECT_TRUE(error->contains("the disk is full (No space left on device)")) << qPrintable(*error);
        }
        EXPECT_EQ(file.outOfSpace(), c.step != FaultyDisk::Step::ShortWrite);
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

mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void setMode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

std::optional<QString> replace(const QString& destination, const QByteArray& bytes)
{
    FileAside file(destination);
    std::optional<QString> error = file.open();
    if (!error)
        error = file.write(bytes);
    if (!error)
        error = file.commit();
    return error;
}

// The new file is made with the default mode; the saved one keeps the mode it had, also behind a link.
TEST_F(FileAsideTest, TheReplacedFileKeepsItsMode)
{
    const QString own = folder.filePath(QStringLiteral("kept-elsewhere.bin"));
    const QString linked = folder.filePath(QStringLiteral("linked.bin"));
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)}) {
        SCOPED_TRACE(mode);
        writeDestination("old copy");
        setMode(destination(), mode);
        ASSERT_EQ(replace(destination(), "new copy"), std::nullopt);
        EXPECT_EQ(contents(), "new copy");
        EXPECT_EQ(modeOf(destination()), mode);

        QFile::remove(linked);
        QFile::remove(own);
        ASSERT_TRUE(QFile::copy(destination(), own));
        setMode(own, mode);
        ASSERT_TRUE(QFile::link(own, linked));
        ASSERT_EQ(replace(linked, "through the link"), std::nullopt);
        EXPECT_TRUE(QFileInfo(linked).isSymLink());
        EXPECT_EQ(modeOf(own), mode);
    }
}

// A file its owner may not write was made read-only on purpose: it is refused, whoever runs the program,
// and stays as it was, byte for byte.
TEST_F(FileAsideTest, AReadOnlyFileIsNeverReplaced)
{
    const QString own = folder.filePath(QStringLiteral("kept-elsewhere.bin"));
    const QString linked = folder.filePath(QStringLiteral("linked.bin"));
    writeDestination("the user's copy");
    setMode(destination(), 0444);
    ASSERT_TRUE(QFile::copy(destination(), own));
    setMode(own, 0444);
    ASSERT_TRUE(QFile::link(own, linked));
    for (const QString& path : {destination(), linked}) {
        SCOPED_TRACE(qPrintable(path));
        const std::optional<QString> error = replace(path, "new copy");
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->contains(path) && error->contains("read-only (mode 0444)")) << qPrintable(*error);
        EXPECT_EQ(FileAside::refusal(path), QStringLiteral("it is read-only (mode 0444)"));
    }
    EXPECT_EQ(contents(), "the user's copy");
    QFile kept(own);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's copy");
    EXPECT_EQ(modeOf(destination()), 0444u);
    EXPECT_EQ(folderEntries().size(), 3) << qPrintable(folderEntries().join(", "));
}

// The real disk's own words: a device that is always full takes no byte and says why.
TEST_F(FileAsideTest, AFullDiskIsNamedAsTheSystemNamesIt)
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no /dev/full here";
    qint64 written = -1;
    const std::optional<FileAside::Cause> cause = FileAside::realDisk()->write(full, "0123456789", written);
    ASSERT_TRUE(cause);
    EXPECT_EQ(cause->words, qt_error_string(ENOSPC));
    EXPECT_TRUE(cause->words.contains("No space left on device")) << qPrintable(cause->words);
    EXPECT_TRUE(cause->outOfSpace);
    EXPECT_EQ(written, 0);
}

// Sets a file's (or a link's own) modification time `seconds` into the past.
void ageBy(const QString& path, int seconds)
{
    const timespec when{.tv_sec = std::time(nullptr) - seconds, .tv_nsec = 0};
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A save killed between writing its file aside and the rename: the child writes part of the file, says
// so through a pipe and waits; it is killed there, as a crash or a power cut would stop it.
QString fileAsideOfAKilledSave(const QString& destination)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        FileAside file(destination);
        const bool written = !file.open() && !file.write("half of the settings");
        const char said = written ? 'y' : 'n';
        [[maybe_unused]] const ssize_t sent = ::write(ready[1], &said, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char said = 'n';
    const bool heard = ::read(ready[0], &said, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!heard || said != 'y' || !WIFSIGNALED(status))
        return {};
    // Through a link the file aside is written beside the file the link names.
    const QFileInfo named(destination);
    const QFileInfo target(named.isSymLink() ? named.canonicalFilePath() : destination);
    const QStringList left =
        target.absoluteDir().entryList({target.fileName() + ".part-*"}, QDir::Files | QDir::Hidden);
    return left.size() == 1 ? target.absoluteDir().filePath(left.first()) : QString();
}

// Puts a copy of something of the user's at each of `paths`, as old as a killed save's file aside.
void placeOldCopies(const QString& original, const QStringList& paths)
{
    for (const QString& path : paths) {
        ASSERT_TRUE(QFile::copy(original, path)) << qPrintable(path);
        ageBy(path, 120);
    }
}

// The settings folder: only the files aside of the settings files the program writes go, and only once
// old; what merely looks like one of them is the user's and stays.
TEST_F(FileAsideTest, OnlyStaleFilesAsideOfTheNamedFilesAreRemoved)
{
    const QStringList written{QStringLiteral(".KT202"), QStringLiteral(".globalSetting")};
    const QString killed = fileAsideOfAKilledSave(folder.filePath(QStringLiteral(".KT202")));
    ASSERT_FALSE(killed.isEmpty()) << "the killed save left its file aside";
    const QString fresh = fileAsideOfAKilledSave(folder.filePath(QStringLiteral(".globalSetting")));
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(FileAside::removeStale(folder.path(), written), 0) << "a save under way elsewhere keeps its file";
    ageBy(killed, 120);

    // Old things that are not the writer's files aside, each with something of the user's at stake.
    const QString user = folder.filePath(QStringLiteral("notes.txt"));
    writeDestination("user's");
    ASSERT_TRUE(QFile::copy(destination(), user));
    const QStringList others{
        folder.filePath(QStringLiteral("notes.txt.part-0123abcd")),
        folder.filePath(QStringLiteral(".KT203.part-0123abcd")),
        folder.filePath(QStringLiteral(".KT202.part-1234567")),
        folder.filePath(QStringLiteral(".KT202.part-0123456789")),
        folder.filePath(QStringLiteral(".KT202.part-ABCDEF12")),
        folder.filePath(QStringLiteral(".KT202.backup")),
        folder.filePath(QStringLiteral("x.KT202.part-0123abcd")),
        folder.filePath(QStringLiteral(".part-0123abcd")),
    };
    placeOldCopies(user, others);
    // A link named like a file aside, to a file as old as it: only the link's own kind counts.
    const QString link = folder.filePath(QStringLiteral(".globalSetting.part-0123abcd"));
    ASSERT_TRUE(QFile::link(user, link));
    ageBy(link, 120);
    ageBy(user, 120);
    const QString subfolder = folder.filePath(QStringLiteral(".KT202.part-89abcdef"));
    ASSERT_TRUE(QDir().mkpath(subfolder + QStringLiteral("/inside")));
    ageBy(subfolder, 120);

    EXPECT_EQ(FileAside::removeStale(folder.path(), written), 1);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(fresh));
    for (const QString& kept : others + QStringList{user, subfolder + QStringLiteral("/inside")})
        EXPECT_TRUE(QFileInfo::exists(kept)) << qPrintable(kept);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(), "user's");
}

// A settings file linked into a folder of the user's own is saved beside the file the link names; the
// sweep of the settings folder follows the link there and removes only that file's stale files aside.
// Links the program does not save through lead nowhere.
TEST_F(FileAsideTest, StaleFilesAsideOfALinkedFileAreRemovedBesideItsTarget)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString own = elsewhere.filePath(QStringLiteral("tablet.plist"));
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's settings");
    }
    const QString settings = folder.filePath(QStringLiteral(".KT202"));
    ASSERT_TRUE(QFile::link(own, settings));
    const QString killed = fileAsideOfAKilledSave(settings);
    ASSERT_FALSE(killed.isEmpty()) << "the killed save left its file aside beside the target";
    ASSERT_EQ(QFileInfo(killed).absolutePath(), QFileInfo(own).absolutePath());
    ageBy(killed, 120);
    // One of a save through the link under way right now.
    const QString fresh = elsewhere.filePath(QStringLiteral("tablet.plist.part-00c0ffee"));
    ASSERT_TRUE(QFile::copy(own, fresh));
    // A link of the user's own in the settings folder, to a file whose look-alike lies beside it.
    const QString mine = elsewhere.filePath(QStringLiteral("mine.txt"));
    ASSERT_TRUE(QFile::copy(own, mine));
    ASSERT_TRUE(QFile::link(mine, folder.filePath(QStringLiteral("mine-link"))));

    // Beside the target, old things that are not that file's own files aside.
    const QStringList othersAside{elsewhere.filePath(QStringLiteral("notes.txt.part-0123abcd")),
                                  elsewhere.filePath(QStringLiteral("mine.txt.part-0123abcd")),
                                  elsewhere.filePath(QStringLiteral("tablet.plist.part-notes.part-0123abcd"))};
    placeOldCopies(own, othersAside);
    const QString linkAside = elsewhere.filePath(QStringLiteral("tablet.plist.part-89abcdef"));
    ASSERT_TRUE(QFile::link(own, linkAside));
    ageBy(linkAside, 120);
    ageBy(own, 120);

    EXPECT_EQ(FileAside::removeStale(folder.path(), {QStringLiteral(".KT202"), QStringLiteral(".globalSetting")}), 1);
    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_TRUE(QFileInfo::exists(fresh)) << "a save under way elsewhere keeps its file";
    for (const QString& other : othersAside)
        EXPECT_TRUE(QFileInfo::exists(other)) << qPrintable(other);
    EXPECT_TRUE(QFileInfo(linkAside).isSymLink());
    EXPECT_TRUE(QFileInfo(settings).isSymLink());
    QFile kept(own);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's settings");
}

// A settings file that is a link to a folder or a pipe is never saved through, so nothing beside what the
// link names is the program's: a file of the user's there named like a file aside stays, however old.
TEST_F(FileAsideTest, NothingGoesBesideALinkedFolderOrPipe)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString photos = elsewhere.filePath(QStringLiteral("Photos"));
    ASSERT_TRUE(QDir().mkpath(photos));
    const QString pipe = elsewhere.filePath(QStringLiteral("tablet.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString albums = folder.filePath(QStringLiteral("Albums"));
    ASSERT_TRUE(QDir().mkpath(albums));
    const struct {
        const char* label;
        QString target;
    } cases[] = {
        {"a folder elsewhere", photos},
        {"a pipe elsewhere", pipe},
        {"a folder beside the link", albums},
    };
    const QString settings = folder.filePath(QStringLiteral("userDefaults.ini"));
    for (const auto& linked : cases) {
        SCOPED_TRACE(linked.label);
        QFile::remove(settings);
        ASSERT_TRUE(QFile::link(linked.target, settings));
        const QString lookAlike = linked.target + QStringLiteral(".part-0123abcd");
        {
            QFile file(lookAlike);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's");
        }
        ageBy(lookAlike, 7200);

        EXPECT_EQ(FileAside::removeStale(folder.path(), {QStringLiteral("userDefaults.ini")}), 0);
        EXPECT_TRUE(QFileInfo(lookAlike).isFile());
    }
}

// Beside the user defaults and in the Documents folder, where the user keeps files of every kind, the
// sweep takes the file aside of the one file named, and nothing that looks like what another program
// leaves: a backup, a note, another program's download cut short.
TEST_F(FileAsideTest, FilesOfTheUserBesideANamedFileStay)
{
    const QString user = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's notes");
    }
    const QString image = QStringLiteral("KT202-A-B-HV[1.0^2.0]-1.bin");
    const QStringList killed{folder.filePath(QStringLiteral("userDefaults.ini.part-0123abcd")),
                             folder.filePath(image + QStringLiteral(".part-deadbeef"))};
    const QStringList users{
        folder.filePath(QStringLiteral("userDefaults.ini.backup")),
        folder.filePath(QStringLiteral("userDefaults.ini.mynote")),
        folder.filePath(QStringLiteral("userDefaults.ini.AbCdEf")),
        folder.filePath(QStringLiteral("thesis.docx.part-deadbeef")),
        folder.filePath(QStringLiteral("photo.jpg.part-0000beef")),
        folder.filePath(QStringLiteral("KT202-A-B-HV[1.0^2.0]-2.bin.part-deadbeef")),
    };
    placeOldCopies(user, killed + users);
    // The Documents folder's links are the user's: none is followed.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString linked = elsewhere.filePath(QStringLiteral("other.bin"));
    ASSERT_TRUE(QFile::copy(user, linked));
    ASSERT_TRUE(QFile::link(linked, folder.filePath(QStringLiteral("other.bin"))));
    const QStringList beyondLink{elsewhere.filePath(QStringLiteral("other.bin.part-0123abcd"))};
    placeOldCopies(user, beyondLink);

    EXPECT_EQ(FileAside::removeStale(folder.path(), {QStringLiteral("userDefaults.ini"), image}), 2);
    for (const QString& gone : killed)
        EXPECT_FALSE(QFileInfo::exists(gone)) << qPrintable(gone);
    for (const QString& kept : users + beyondLink + QStringList{user})
        EXPECT_TRUE(QFileInfo::exists(kept)) << qPrintable(kept);
    QFile notes(user);
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "the user's notes");
}

} // namespace
