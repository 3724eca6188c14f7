#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace lv::platform {

// A file written beside its destination and moved onto it only once every byte is on the disk. Every
// step is checked (open, each write, flush, fsync, rename, then the fsync of the folder that makes the
// rename last); the first failure before the rename removes the file aside, leaves the destination as
// it was and says which file and why. Later calls repeat that failure. A destination that is a link
// stays a link (the file it names is replaced); one that is not a regular file, or that its owner may
// not write (made read-only), is never replaced. The new file keeps the permission bits of the old.
class FileAside {
public:
    // Why a step failed, in the system's words, and whether for want of room: the disk, or the user's
    // share of it, is full.
    struct Cause {
        QString words;
        bool outOfSpace = false;

        // The cause the system's error number gives.
        static Cause ofError(int error);
        // As a log line says it: a full disk is named so, with the system's words.
        QString text() const;
    };

    // The calls that touch the disk, each answering why it failed or nothing. Tests put in one that
    // fails on purpose; a full disk is hard to come by on a build machine.
    class Disk {
    public:
        virtual ~Disk() = default;
        // Opens a new file at `path` into `file`, never one that exists.
        virtual std::optional<Cause> create(QFile& file, const QString& path);
        // `written` is how many bytes were taken, fewer than given when the disk ran out.
        virtual std::optional<Cause> write(QFile& file, QByteArrayView bytes, qint64& written);
        virtual std::optional<Cause> flush(QFile& file);
        virtual std::optional<Cause> sync(QFile& file);
        // Replaces `to` in one step.
        virtual std::optional<Cause> rename(const QString& from, const QString& to);
        // Puts the folder's entries (a rename into it) on the disk.
        virtual std::optional<Cause> syncFolder(const QString& folder);
    };

    static std::shared_ptr<Disk> realDisk();

    // Removes from `folder` the files aside that saves killed before their rename left behind: for each of
    // `names`, the files this program writes in `folder`, "<name>.part-" and eight hex digits, when it is
    // a regular file last changed more than `age` ago, so a save under way in another process keeps its
    // file. Nothing else goes, whatever its name: what looks alike may be the user's. A name that is a
    // link in `folder` to a regular file is saved beside that file, so its own files aside go there by the
    // same rules; beside what any other link names (a folder, a pipe, a device, nothing) nothing goes.
    // Answers how many went.
    static int removeStale(const QString& folder, const QStringList& names,
                           std::chrono::seconds age = std::chrono::minutes(1));
    // Why the file at `destination` (or the one a link there names) must not be replaced: it is not a
    // regular file, or it is read-only. None when it may be, or nothing is there.
    static std::optional<QString> refusal(const QString& destination);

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
    // Whether the failure, if any, came from a full disk: callers may say so in the user's language.
    bool outOfSpace() const { return m_outOfSpace; }

private:
    // Records the failure of `step`, drops the file aside and answers the message.
    QString fail(const QString& step, const Cause& cause);
    // The file aside is renamed or removed: a signal that waited for it may end the program now.
    void leaveFlight();

    QString m_destination;
    // The file replaced: the destination, or the regular file a link there names.
    QString m_target;
    std::shared_ptr<Disk> m_disk;
    // The file written aside, and its name.
    QFile m_file;
    QString m_aside;
    std::optional<QString> m_failure;
    bool m_created = false;
    bool m_committed = false;
    bool m_outOfSpace = false;
    bool m_inFlight = false;
};

} // namespace lv::platform
