#include "linux/IniForm.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>

#include <sys/resource.h>
#include <sys/statvfs.h>

namespace lv::platform {
namespace {

// QSettings keeps a copy of every file it opened for a while, and trusts it when size and time agree:
// each scratch file has a name never used before in this process.
QString freshName(const QTemporaryDir& folder)
{
    static std::atomic<quint64> next{0};
    return folder.filePath(QStringLiteral("scratch-%1.ini").arg(next.fetch_add(1)));
}

std::optional<QString> scratchFailure(const QTemporaryDir& folder)
{
    if (folder.isValid())
        return std::nullopt;
    return QStringLiteral("no scratch folder could be made in the temporary folder %1: %2")
        .arg(QDir::tempPath(), folder.errorString());
}

// Writes `bytes` into the new file `path`; why it could not, or nothing.
std::optional<QString> writeScratch(FileAside::Disk& disk, const QString& path, const QByteArray& bytes)
{
    QFile scratch;
    std::optional<FileAside::Cause> cause = disk.create(scratch, path);
    qint64 written = 0;
    if (!cause)
        cause = disk.write(scratch, bytes, written);
    if (!cause && written != bytes.size())
        cause =
            FileAside::Cause{.words = QStringLiteral("only %1 of %2 bytes were taken").arg(written).arg(bytes.size())};
    if (!cause)
        return std::nullopt;
    return QStringLiteral("the scratch copy %1 in the temporary folder could not be written: %2")
        .arg(path, cause->text());
}

// What shows that a copy QSettings wrote lost its end. A cut copy is as long as the room there was, and
// it ends inside a line unless that room happened to end with one.
std::optional<QString> cutShort(const QString& folder, const QByteArray& saved)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && rlim_t(saved.size()) >= limit.rlim_cur)
        return QStringLiteral("it is as long as this process may make a file (%1 bytes)").arg(limit.rlim_cur);
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(folder).constData(), &room) == 0 && room.f_bavail == 0)
        return QStringLiteral("the temporary folder is full");
    if (!saved.endsWith('\n'))
        return QStringLiteral("it ends inside a line");
    return std::nullopt;
}

QVariantMap valuesOf(const QSettings& settings)
{
    QVariantMap values;
    for (const QString& key : settings.allKeys()) {
        // A line "=value" has an empty key, which QSettings answers nothing for, and warns when asked.
        if (!key.isEmpty())
            values.insert(key, settings.value(key));
    }
    return values;
}

} // namespace

IniForm::Read IniForm::read(const QByteArray& bytes, FileAside::Disk& disk)
{
    const QTemporaryDir folder;
    if (const std::optional<QString> failure = scratchFailure(folder))
        return {.failure = *failure};
    const QString path = freshName(folder);
    if (const std::optional<QString> failure = writeScratch(disk, path, bytes))
        return {.failure = *failure};
    const QSettings settings(path, QSettings::IniFormat);
    switch (settings.status()) {
    case QSettings::NoError:
        return {.values = valuesOf(settings)};
    case QSettings::FormatError:
        return {.badlyFormed = true, .failure = QStringLiteral("it is a badly formed INI file")};
    case QSettings::AccessError:
        break;
    }
    return {.failure = QStringLiteral("QSettings could not read the scratch copy %1").arg(path)};
}

IniForm::Written IniForm::write(const QByteArray& bytes, const QVariantMap& changes, FileAside::Disk& disk)
{
    const QTemporaryDir folder;
    if (const std::optional<QString> failure = scratchFailure(folder))
        return {.failure = *failure};
    const QString path = freshName(folder);
    if (!bytes.isEmpty()) {
        if (const std::optional<QString> failure = writeScratch(disk, path, bytes))
            return {.failure = *failure};
    }
    bool keysLeft = false;
    {
        QSettings settings(path, QSettings::IniFormat);
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            if (change.value().isValid())
                settings.setValue(change.key(), change.value());
            else
                settings.remove(change.key());
        }
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return {.failure = QStringLiteral("QSettings could not write the scratch copy %1").arg(path)};
        keysLeft = !settings.allKeys().isEmpty();
    }
    // QSettings writes an empty file, or none, once no key is left.
    if (!keysLeft)
        return {.bytes = QByteArray()};
    QFile scratch(path);
    if (!scratch.open(QIODevice::ReadOnly))
        return {.failure =
                    QStringLiteral("the scratch copy %1 could not be read back: %2").arg(path, scratch.errorString())};
    const QByteArray saved = scratch.readAll();
    if (const std::optional<QString> cut = cutShort(folder.path(), saved))
        return {.failure = QStringLiteral("the scratch copy %1 QSettings wrote was cut short: %2").arg(path, *cut)};
    return {.bytes = saved};
}

} // namespace lv::platform
