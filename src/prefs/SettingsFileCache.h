#pragma once

#include "common/core/Value.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace lv {

// The dictionaries of settings files as last parsed, so a file that has not changed since is never
// parsed again. A file counts as unchanged while its size, modification time and inode are the same;
// a save replaces the file (a new inode), so even a same-sized save within the file system's time
// granularity is seen.
class SettingsFileCache {
public:
    // Checks or mends a dictionary once, right after its file was parsed.
    using Prepare = std::function<Dictionary(Dictionary)>;

    // The file's dictionary, parsed (and prepared) only when the file changed since the last read;
    // none when the file is missing or had to be kept aside.
    std::optional<Dictionary> read(const QString& path, const Prepare& prepare = {});
    // Drops what is known of the file, after the caller changed or removed it.
    void forget(const QString& path);
    void clear();

    // How many times a file was parsed, for the diagnostics and tests that check files are read once.
    std::uint64_t parseCount() const { return m_parseCount; }

private:
    struct Stamp {
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        Dictionary dictionary;
    };

    static std::optional<Stamp> stampOf(const QString& path);

    std::map<QString, Entry> m_entries;
    std::uint64_t m_parseCount = 0;
};

} // namespace lv
