#include "platform/FileAside.h"

#include "platform/PlatformLog.h"
#include "platform/SavesInFlight.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lv::platform {

namespace {

QString lastSystemError() { return qt_error_string(errno); }

// Read, write and run for the owner, the group and others; never set-user-id and the like.
constexpr mode_t kPermissionBits = S_IRWXU | S_IRWXG | S_IRWXO;

// "<destination>.part-<8 hex digits>": beside the destination, so the rename stays on one file system.
QString asideName(const QString& destination)
{
    return QStringLiteral("%1.part-%2")
        .arg(destination)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// ".part-" and eight hex digits, as asideName() ends the name of a file aside.
constexpr qsizetype kAsideSuffixSize = 14;

// The file whose file aside `name` is, or nothing.
QString asideOf(const QString& name)
{
    static const QRegularExpression suffix(QStringLiteral("\\.part-[0-9a-f]{8}$"));
    if (name.size() <= kAsideSuffixSize || !suffix.match(name).hasMatch())
        return {};
    return name.left(name.size() - kAsideSuffixSize);
}

// Removes the stale files aside of `files` in `folder`. Every name is compared as it is: a file name
// may hold what a name filter would take for a wildcard ("HV[1.0]").
int removeStaleOf(const QDir& folder, const QSet<QString>& files, std::time_t before)
{
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString file = asideOf(name);
        if (file.isEmpty() || !files.contains(file))
            continue;
        const QString path = folder.filePath(name);
        struct stat status {};
        // lstat: a link is never followed, whatever it names.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_mtime >= before)
            continue;
        if (::unlink(QFile::encodeName(path).constData()) == 0) {
            ++removed;
            qCInfo(lvPlatform, "removed %s, left by a save of %s that did not finish", qPrintable(path),
                   qPrintable(file));
        } else {
            qCWarning(lvPlatform, "could not remove %s, left by a save of %s that did not finish: %s", qPrintable(path),
                      qPrintable(file), qPrintable(lastSystemError()));
        }
    }
    return removed;
}

// The file a save of `destination` replaces: the regular file a link there names (a settings file kept
// in a folder of the user's own and linked here stays linked), else `destination` itself, which refusal()
// then weighs. Nothing is written beside a folder, a pipe or a device a link names.
QString replacedBy(const QString& destination)
{
    const QFileInfo named(destination);
    if (!named.isSymLink())
        return destination;
    const QFileInfo target(named.canonicalFilePath());
    return target.isFile() ? target.filePath() : destination;
}

} // namespace

int FileAside::removeStale(const QString& folder, const QStringList& names, std::chrono::seconds age)
{
    const QDir dir(folder);
    const std::time_t before = std::time(nullptr) - std::time_t(age.count());
    QSet<QString> here;
    // A save through a link writes beside the regular file the link names, maybe in a folder of the user's
    // own: there only the files aside of that one file are the writer's.
    QMap<QString, QSet<QString>> beside;
    for (const QString& name : names) {
        // A name with a path in it is no file of this folder.
        if (name.isEmpty() || name.contains(QLatin1Char('/')))
            continue;
        here.insert(name);
        const QString path = dir.filePath(name);
        const QFileInfo target(replacedBy(path));
        if (target.filePath() == path)
            continue;
        if (target.absoluteDir() == dir)
            here.insert(target.fileName());
        else
            beside[target.absolutePath()].insert(target.fileName());
    }
    int removed = removeStaleOf(dir, here, before);
    for (auto targets = beside.cbegin(); targets != beside.cend(); ++targets)
        removed += removeStaleOf(QDir(targets.key()), targets.value(), before);
    return removed;
}

FileAside::Cause FileAside::Cause::ofError(int error)
{
    return Cause{.words = qt_error_string(error), .outOfSpace = error == ENOSPC || error == EDQUOT};
}

QString FileAside::Cause::text() const
{
    return outOfSpace ? QStringLiteral("the disk is full (%1)").arg(words) : words;
}

std::optional<FileAside::Cause> FileAside::Disk::create(QFile& file, const QString& path)
{
    // open(2) itself, so its error number is the one reported.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return Cause::ofError(errno);
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return std::nullopt;
    ::close(fd);
    return Cause{.words = file.errorString()};
}

// Straight to the descriptor, so a full disk is named as the system named it.
std::optional<FileAside::Cause> FileAside::Disk::write(QFile& file, QByteArrayView bytes, qint64& written)
{
    written = 0;
    while (written < bytes.size()) {
        const ssize_t taken = ::write(file.handle(), bytes.data() + written, std::size_t(bytes.size() - written));
        if (taken < 0 && errno == EINTR)
            continue;
        if (taken < 0)
            return Cause::ofError(errno);
        if (taken == 0)
            break;
        written += qint64(taken);
    }
    return std::nullopt;
}

std::optional<FileAside::Cause> FileAside::Disk::flush(QFile& file)
{
    if (file.flush())
        return std::nullopt;
    return Cause{.words = file.errorString(), .outOfSpace = file.error() == QFileDevice::ResourceError};
}

std::optional<FileAside::Cause> FileAside::Disk::sync(QFile& file)
{
    if (::fsync(file.handle()) == 0)
        return std::nullopt;
    return Cause::ofError(errno);
}

std::optional<FileAside::Cause> FileAside::Disk::rename(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return Cause::ofError(errno);
}

std::optional<FileAside::Cause> FileAside::Disk::syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Cause::ofError(errno);
    const bool synced = ::fsync(fd) == 0;
    std::optional<Cause> cause = synced ? std::nullopt : std::optional(Cause::ofError(errno));
    ::close(fd);
    return cause;
}

std::shared_ptr<FileAside::Disk> FileAside::realDisk()
{
    static const auto disk = std::make_shared<Disk>();
    return disk;
}

FileAside::FileAside(QString destination, std::shared_ptr<Disk> disk)
    : m_destination(std::move(destination)), m_target(replacedBy(m_destination)), m_disk(std::move(disk))
{
}

FileAside::~FileAside()
{
    if (!m_committed)
        discard();
}

std::optional<QString> FileAside::refusal(const QString& destination)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(destination);
    if (::stat(name.constData(), &status) != 0) {
        struct stat link {};
        // A link that names nothing is no file to write through.
        if (::lstat(name.constData(), &link) == 0)
            return QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    // The owner's write bit, not access(): a user who made the file read-only meant it, also when the
    // program runs as root, and a rename would replace the file whatever its mode.
    if ((status.st_mode & S_IWUSR) == 0)
        return QStringLiteral("it is read-only (mode %1)")
            .arg(status.st_mode & kPermissionBits, 4, 8, QLatin1Char('0'));
    return std::nullopt;
}

std::optional<QString> FileAside::open()
{
    if (const std::optional<QString> cause = refusal(m_target))
        return fail(QStringLiteral("replacing it"), Cause{.words = *cause});
    struct stat existing {};
    const bool replacing = ::stat(QFile::encodeName(m_target).constData(), &existing) == 0;
    // A signal that ends the program waits until the file aside is renamed or removed.
    if (!SavesInFlight::begin())
        return fail(QStringLiteral("creating its file aside"), Cause{.words = QStringLiteral("the program is ending")});
    m_inFlight = true;
    // A name left by a crashed run is not overwritten; another one is drawn.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_aside = asideName(m_target);
        if (!QFile::exists(m_aside))
            break;
    }
    if (const std::optional<Cause> cause = m_disk->create(m_file, m_aside))
        return fail(QStringLiteral("creating %1").arg(m_aside), *cause);
    m_created = true;
    // The new file is made with the default mode; the one it replaces keeps the mode it had.
    if (replacing && ::fchmod(m_file.handle(), existing.st_mode & kPermissionBits) != 0)
        return fail(QStringLiteral("giving %1 the mode of the file it replaces").arg(m_aside), Cause::ofError(errno));
    return std::nullopt;
}

std::optional<QString> FileAside::write(QByteArrayView bytes)
{
    if (m_failure)
        return m_failure;
    qint64 written = 0;
    if (const std::optional<Cause> cause = m_disk->write(m_file, bytes, written))
        return fail(QStringLiteral("writing"), *cause);
    if (written != bytes.size())
        return fail(QStringLiteral("writing"),
                    Cause{.words = QStringLiteral("only %1 of %2 bytes were taken; the disk may be full")
                                       .arg(written)
                                       .arg(bytes.size())});
    return std::nullopt;
}

std::optional<QString> FileAside::commit()
{
    if (m_failure)
        return m_failure;
    if (const std::optional<Cause> cause = m_disk->flush(m_file))
        return fail(QStringLiteral("flushing"), *cause);
    if (const std::optional<Cause> cause = m_disk->sync(m_file))
        return fail(QStringLiteral("syncing to the disk"), *cause);
    m_file.close();
    if (const std::optional<Cause> cause = m_disk->rename(m_aside, m_target))
        return fail(QStringLiteral("renaming %1 onto it").arg(m_aside), *cause);
    m_committed = true;
    // A signal waiting for this save ends the program only once the rename is on the disk too.
    const std::optional<Cause> unsynced = m_disk->syncFolder(QFileInfo(m_target).absolutePath());
    leaveFlight();
    if (unsynced) {
        m_failure = QStringLiteral("Saved %1, but its folder could not be synced to the disk: %2")
                        .arg(m_destination, unsynced->words);
        return m_failure;
    }
    return std::nullopt;
}

void FileAside::discard()
{
    m_file.close();
    // A name this writer did not create is someone else's file.
    if (m_created && !m_committed) {
        m_created = false;
        if (::unlink(QFile::encodeName(m_aside).constData()) != 0)
            qCWarning(lvPlatform, "could not remove %s: %s", qPrintable(m_aside), qPrintable(lastSystemError()));
    }
    leaveFlight();
}

void FileAside::leaveFlight()
{
    if (std::exchange(m_inFlight, false))
        SavesInFlight::end();
}

QString FileAside::fail(const QString& step, const Cause& cause)
{
    m_outOfSpace = cause.outOfSpace;
    m_failure = QStringLiteral("Could not save %1 (%2): %3").arg(m_destination, step, cause.text());
    discard();
    return *m_failure;
}

} // namespace lv::platform
