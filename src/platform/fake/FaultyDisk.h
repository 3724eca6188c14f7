#pragma once

#include "platform/FileAside.h"

#include <cerrno>

namespace lv::platform {

// A disk on which one step of writing a file fails, as on a full or failing disk: the write takes
// none of the bytes or only half of them, or the create, flush, fsync, rename or folder fsync answers
// an error.
// Every other step goes to the real disk.
class FaultyDisk final : public FileAside::Disk {
public:
    using Cause = FileAside::Cause;
    enum class Step { Create, Write, ShortWrite, Flush, Sync, Rename, SyncFolder };

    // `error` is the system's error number the failing step answers: a full disk unless said otherwise.
    explicit FaultyDisk(Step failing, int error = ENOSPC);

    std::optional<Cause> create(QFile& file, const QString& path) override;
    std::optional<Cause> write(QFile& file, QByteArrayView bytes, qint64& written) override;
    std::optional<Cause> flush(QFile& file) override;
    std::optional<Cause> sync(QFile& file) override;
    std::optional<Cause> rename(const QString& from, const QString& to) override;
    std::optional<Cause> syncFolder(const QString& folder) override;

private:
    Step m_failing;
    Cause m_cause;
};

} // namespace lv::platform
