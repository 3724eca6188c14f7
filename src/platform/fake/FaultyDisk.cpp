/*
 * Each overridden step returns the stored cause when it is the chosen failing step, and otherwise
 * goes to the base Disk.
 */
#include "platform/fake/FaultyDisk.h"

namespace lv::platform {

// The cause is built once from the error number, so every failure reports the same one.
FaultyDisk::FaultyDisk(Step failing, int error) : m_failing(failing), m_cause(Cause::ofError(error)) {}

std::optional<FileAside::Cause> FaultyDisk::create(QFile& file, const QString& path)
{
    if (m_failing == Step::Create)
        return m_cause;
    return Disk::create(file, path);
}

std::optional<FileAside::Cause> FaultyDisk::write(QFile& file, QByteArrayView bytes, qint64& written)
{
    if (m_failing == Step::Write) {
        // A failed write reports -1 bytes written alongside the cause.
        written = -1;
        return m_cause;
    }
    if (m_failing == Step::ShortWrite)
        return Disk::write(file, bytes.first(bytes.size() / 2), written);
    return Disk::write(file, bytes, written);
}

std::optional<FileAside::Cause> FaultyDisk::flush(QFile& file)
{
    if (m_failing == Step::Flush)
        return m_cause;
    return Disk::flush(file);
}

std::optional<FileAside::Cause> FaultyDisk::sync(QFile& file)
{
    if (m_failing == Step::Sync)
        return m_cause;
    return Disk::sync(file);
}

std::optional<FileAside::Cause> FaultyDisk::rename(const QString& from, const QString& to)
{
    if (m_failing == Step::Rename)
        return m_cause;
    return Disk::rename(from, to);
}

std::optional<FileAside::Cause> FaultyDisk::syncFolder(const QString& folder)
{
    if (m_failing == Step::SyncFolder)
        return m_cause;
    return Disk::syncFolder(folder);
}

} // namespace lv::platform
