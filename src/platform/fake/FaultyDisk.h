#pragma once

#include "platform/FileAside.h"

namespace lv::platform {

// A disk on which one step of writing a file fails, as on a full or failing disk: the write takes
// none of the bytes or only half of them, or the create, flush, fsync, rename or folder fsync answers
// an error.
// Every other step goes to the real disk.
class FaultyDisk final : public FileAside::Disk {
public:
    enum class Step { Create, Write, ShortWrite, Flush, Sync, Rename, SyncFolder };

    explicit FaultyDisk(Step failing, QString cause = QStringLiteral("No space left on device"));

    std::optional<QString> create(QFile& file) override;
    std::optional<QString> write(QFile& file, QByteArrayView bytes, qint64& written) override;
    std::optional<QString> flush(QFile& file) override;
    std::optional<QString> sync(QFile& file) override;
    std::optional<QString> rename(const QString& from, const QString& to) override;
    std::optional<QString> syncFolder(const QString& folder) override;

private:
    Step m_failing;
    QString m_cause;
};

} // namespace lv::platform
