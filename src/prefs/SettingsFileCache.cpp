#include "prefs/SettingsFileCache.h"

#include "prefs/SettingsFile.h"

#include <QFile>

#include <sys/stat.h>

namespace lv {

std::optional<SettingsFileCache::Stamp> SettingsFileCache::stampOf(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return Stamp{.size = std::int64_t(status.st_size),
                 .modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                 .inode = std::uint64_t(status.st_ino)};
}

std::optional<Dictionary> SettingsFileCache::read(const QString& path, const Prepare& prepare)
{
    // Stamped before the read: a change made while it reads gives a newer stamp next time, so the
    // worst case is one parse too many, never a stale dictionary.
    const std::optional<Stamp> stamp = stampOf(path);
    if (stamp) {
        const auto known = m_entries.find(path);
        if (known != m_entries.end() && known->second.stamp == *stamp)
            return known->second.dictionary;
    }
    ++m_parseCount;
    std::optional<Dictionary> read = SettingsFile::read(path);
    if (read && prepare)
        read = prepare(std::move(*read));
    if (!read || !stamp) {
        m_entries.erase(path);
        return read;
    }
    m_entries.insert_or_assign(path, Entry{*stamp, *read});
    return read;
}

void SettingsFileCache::forget(const QString& path) { m_entries.erase(path); }

void SettingsFileCache::clear() { m_entries.clear(); }

} // namespace lv
