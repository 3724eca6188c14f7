#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace lv::platform {

// A file written beside its destination and moved onto it only once every byte is on the disk. Every
// step is checked (open, each write, flush, fsync, rename, then the fsync of the folder that makes the
// rename last); the first failure before the rename removes the file aside, leaves the destination as
// it was and says which file and why. Later calls repeat that failure. A destination that is a link
// stays a link (the file it names is replaced); one that is not a regular file is never replaced.
class FileAside {
public:
    // The calls that touch the disk, each answering why it failed or nothing. Tests put in one that
    // fails on purpose; a full disk is hard to come by on a build machine.
    class Disk {
    public:
        virtual ~Disk() = default;
        // Opens a new file, never one that exists.
        virtual std::optional<QString> create(QFile& file);
        // `written` is how many bytes were taken, fewer than given when the disk ran out.
        virtual std::optional<QString> write(QFile& file, QByteArrayView bytes, qint64& written);
        virtual std::optional<QString> flush(QFile& file);
        virtual std::optional<QString> sync(QFile& file);
        // Replaces `to` in one step.
        virtual std::optional<QString> rename(const QString& from, const QString& to);
        // Puts the folder's entries (a rename into it) on the disk.
        virtual std::optional<QString> syncFolder(const QString& folder);
    };

    static std::shared_ptr<Disk> realDisk();

    // Removes from `folder` the files aside that writers killed before their rename left behind: regular
    // files named as this writer names them and last changed more than `age` ago, so a save under way in
    // another process keeps its file. Links, folders and every other name stay. Answers how many went.
    static int removeStale(const QString& folder, std::chrono::seconds age = std::chrono::minutes(1));

    explicit FileAside(QString destination, std::shared_ptr<Disk> disk = realDisk());
    // Removes the file aside unless it was committed.
    ~FileAside();
    FileAside(const FileAside&) = delete;
    FileAside& operator=(const FileAside&) = delete;

    const QString& destination() const { return m_destination; }
    std::optional<QString> open();
    std::optional<QString> write(QByteArrayView bytes);
    // Flush, fsync, close and rename onto the destination.
    std::optional<QString> commit();
    // Drops what was written; the destination is untouched.
    void discard();

private:
    // Records the failure of `step`, drops the file aside and answers the message.
    QString fail(const QString& step, const QString& cause);
    // The file aside is renamed or removed: a signal that waited for it may end the program now.
    void leaveFlight();

    QString m_destination;
    // The file replaced: the destination, or the file a link there names.
    QString m_target;
    std::shared_ptr<Disk> m_disk;
    QFile m_file;
    std::optional<QString> m_failure;
    bool m_created = false;
    bool m_committed = false;
    bool m_inFlight = false;
};

} // namespace lv::platform
