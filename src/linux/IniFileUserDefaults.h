#pragma once

#include "platform/FileAside.h"
#include "platform/UserDefaults.h"

#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

namespace lv::platform {

// User defaults in an INI file, held in memory and written through at once. The file is read once, by
// the checked reader: only a regular file is ever read or replaced, so a pipe at the path cannot hang
// the program. A file that was read and found damaged is kept aside ("<file>.corrupt-<UTC time>") and
// the defaults start empty; one that is not a regular file or cannot be read is logged, left alone and
// never written over: the values then live in memory for this run. Every write goes through a file
// aside renamed over the old file once complete, so a full disk leaves the old file, never a torn one.
// INI keeps no types: numbers and booleans come back as text, which QVariant's conversions read.
class IniFileUserDefaults final : public UserDefaults {
public:
    explicit IniFileUserDefaults(QString filePath, std::shared_ptr<FileAside::Disk> disk = FileAside::realDisk());

    QVariant value(const QString& key) const override;
    // An invalid value removes the key.
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    void saveLocked();

    const QString m_path;
    const std::shared_ptr<FileAside::Disk> m_disk;
    // Values are read and written from more than one thread.
    mutable std::mutex m_mutex;
    QVariantMap m_values;
    // Why the file at the path is never replaced in this run; none when it may be.
    std::optional<QString> m_leftAlone;
    bool m_toldLeftAlone = false;
};

} // namespace lv::platform
