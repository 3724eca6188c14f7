#include "platform/FileAside.h"

#include "platform/PlatformLog.h"
#include "platform/SavesInFlight.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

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

// "<destination>.part-<8 hex digits>": beside the destination, so the rename stays on one file system.
QString asideName(const QString& destination)
{
    return QStringLiteral("%1.part-%2")
        .arg(destination)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

bool isAsideName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^.+\\.part-[0-9a-f]{8}$"));
    return pattern.match(name).hasMatch();
}

} // namespace

int FileAside::removeStale(const QString& folder, std::chrono::seconds age)
{
    const QDir dir(folder);
    const std::time_t before = std::time(nullptr) - std::time_t(age.count());
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isAsideName(name))
            continue;
        const QString path = dir.filePath(name);
        struct stat status {};
        // lstat: a link is never followed, whatever it names.
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_mtime >= before)
            continue;
        if (::unlink(QFile::encodeName(path).constData()) == 0) {
            ++removed;
            qCInfo(lvPlatform, "removed %s, left by a save that did not finish", qPrintable(path));
        } else {
            qCWarning(lvPlatform, "could not remove %s, left by a save that did not finish: %s", qPrintable(path),
                      qPrintable(lastSystemError()));
        }
    }
    return removed;
}

std::optional<QString> FileAside::Disk::create(QFile& file)
{
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    return file.errorString();
}

std::optional<QString> FileAside::Disk::write(QFile& file, QByteArrayView bytes, qint64& written)
{
    written = file.write(bytes.data(), bytes.size());
    if (written < 0)
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> FileAside::Disk::flush(QFile& file)
{
    if (file.flush())
        return std::nullopt;
    return file.errorString();
}

std::optional<QString> FileAside::Disk::sync(QFile& file)
{
    if (::fsync(file.handle()) == 0)
        return std::nullopt;
    return lastSystemError();
}

std::optional<QString> FileAside::Disk::rename(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return lastSystemError();
}

std::optional<QString> FileAside::Disk::syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return lastSystemError();
    const bool synced = ::fsync(fd) == 0;
    std::optional<QString> cause = synced ? std::nullopt : std::optional(lastSystemError());
    ::close(fd);
    return cause;
}

std::shared_ptr<FileAside::Disk> FileAside::realDisk()
{
    static const auto disk = std::make_shared<Disk>();
    return disk;
}

FileAside::FileAside(QString destination, std::shared_ptr<Disk> disk)
    : m_destination(std::move(destination)), m_target(m_destination), m_disk(std::move(disk))
{
    // A settings file kept in a folder of the user's own and linked here stays linked.
    const QFileInfo info(m_destination);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        m_target = info.canonicalFilePath();
}

FileAside::~FileAside()
{
    if (!m_committed)
        discard();
}

std::optional<QString> FileAside::open()
{
    const QFileInfo existing(m_target);
    if ((existing.exists() || existing.isSymLink()) && !existing.isFile())
        return fail(QStringLiteral("replacing it"), QStringLiteral("it is not a regular file"));
    // A signal that ends the program waits until the file aside is renamed or removed.
    if (!SavesInFlight::begin())
        return fail(QStringLiteral("creating its file aside"), QStringLiteral("the program is ending"));
    m_inFlight = true;
    // A name left by a crashed run is not overwritten; another one is drawn.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_file.setFileName(asideName(m_target));
        if (!QFile::exists(m_file.fileName()))
            break;
    }
    if (const std::optional<QString> cause = m_disk->create(m_file))
        return fail(QStringLiteral("creating %1").arg(m_file.fileName()), *cause);
    m_created = true;
    return std::nullopt;
}

std::optional<QString> FileAside::write(QByteArrayView bytes)
{
    if (m_failure)
        return m_failure;
    qint64 written = 0;
    if (const std::optional<QString> cause = m_disk->write(m_file, bytes, written))
        return fail(QStringLiteral("writing"), *cause);
    if (written != bytes.size())
        return fail(
            QStringLiteral("writing"),
            QStringLiteral("only %1 of %2 bytes were taken; the disk may be full").arg(written).arg(bytes.size()));
    return std::nullopt;
}

std::optional<QString> FileAside::commit()
{
    if (m_failure)
        return m_failure;
    if (const std::optional<QString> cause = m_disk->flush(m_file))
        return fail(QStringLiteral("flushing"), *cause);
    if (const std::optional<QString> cause = m_disk->sync(m_file))
        return fail(QStringLiteral("syncing to the disk"), *cause);
    m_file.close();
    if (const std::optional<QString> cause = m_disk->rename(m_file.fileName(), m_target))
        return fail(QStringLiteral("renaming %1 onto it").arg(m_file.fileName()), *cause);
    m_committed = true;
    leaveFlight();
    if (const std::optional<QString> cause = m_disk->syncFolder(QFileInfo(m_target).absolutePath())) {
        m_failure =
            QStringLiteral("Saved %1, but its folder could not be synced to the disk: %2").arg(m_destination, *cause);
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
        if (!m_file.remove())
            qCWarning(lvPlatform, "could not remove %s: %s", qPrintable(m_file.fileName()),
                      qPrintable(m_file.errorString()));
    }
    leaveFlight();
}

void FileAside::leaveFlight()
{
    if (std::exchange(m_inFlight, false))
        SavesInFlight::end();
}

QString FileAside::fail(const QString& step, const QString& cause)
{
    m_failure = QStringLiteral("Could not save %1 (%2): %3").arg(m_destination, step, cause);
    discard();
    return *m_failure;
}

} // namespace lv::platform
