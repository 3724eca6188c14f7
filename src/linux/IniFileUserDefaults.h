#pragma once

#include "platform/FileAside.h"
#include "platform/UserDefaults.h"

#include <QVariantMap>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace lv::platform {

// User defaults in an INI file in QSettings' form, which users edit by hand and other copies of the
// program save while this one runs. Values are answered from memory; a change takes effect there at
// once and is saved by a thread of its own, so no caller ever waits on the disk or on another writer.
// Each save takes the file's lock ("<file>.lock", the one QSettings and other copies of the program
// honour), reads what the file holds then, has QSettings make this run's changes to it and replaces it
// in one step (FileAside: the permission bits are kept, a full disk is named), all under the lock, so
// what another writer saved is never lost. A lock not had within a short wait leaves the change in
// memory, saved with the next change or when the store goes; a lock path that is anything but a regular
// file or nothing is never opened (a pipe there would hold the save for ever).
//
// Before anything reads the file, the path is checked without blocking: a pipe, folder or file that
// cannot be read is logged and left alone, and this run keeps its values in memory; a file that is no
// INI file QSettings reads, or one far too large to be user defaults, is kept aside
// ("<file>.corrupt-<UTC time>", under the lock) and the defaults start empty. A file without write
// permission is read but never saved over. Once a signal is ending the program, a save no longer waits
// for the lock, and once the program can wait no longer for its saves, none starts: the change stays
// in memory.
class IniFileUserDefaults final : public UserDefaults {
public:
    struct Options {
        // How long a save waits for another writer to release the lock.
        std::chrono::milliseconds lockWait{2000};
        // Writes the file's new copy, and the scratch copies QSettings reads and writes.
        std::shared_ptr<FileAside::Disk> disk = FileAside::realDisk();
    };

    explicit IniFileUserDefaults(QString filePath) : IniFileUserDefaults(std::move(filePath), Options()) {}
    IniFileUserDefaults(QString filePath, Options options);
    // Gives what is still unsaved one more try, also when its save was under way, and waits for the
    // saving thread to end.
    ~IniFileUserDefaults() override;
    IniFileUserDefaults(const IniFileUserDefaults&) = delete;
    IniFileUserDefaults& operator=(const IniFileUserDefaults&) = delete;

    QVariant value(const QString& key) const override;
    QVariant freshValue(const QString& key) override;
    // An invalid value removes the key.
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // Returns once every change made before the call has been saved, or its save has failed.
    void waitForSaves();

private:
    // What a look at the file found.
    struct Look {
        QVariantMap values{};
        // The file must not be read or replaced this run.
        bool leaveAlone = false;
        // The file is damaged and is to be kept aside.
        bool damaged = false;
        // The file could not be looked at this time (no scratch copy could be made): nothing is known.
        bool unknown = false;
        QString why{};
        // The file as it was read, for QSettings to make the changes to.
        QByteArray bytes{};
    };
    // What one save did.
    struct Outcome {
        // What the file holds now, when it was read.
        std::optional<QVariantMap> stored{};
        bool saved = false;
        bool leaveAlone = false;
        QString why{};
    };

    // Reads and checks the file, without its lock.
    Look look() const;
    QVariant valueLocked(const QString& key) const;
    void change(const QString& key, const QVariant& value);
    void takeLookLocked(const Look& found);
    void leaveAloneLocked(const QString& why);
    void saveLoop();
    // Under the file's lock: reads it, keeps a damaged one aside and writes `changes` merged into it.
    Outcome save(const QVariantMap& changes) const;
    Outcome saveLockedFile(const QVariantMap& changes) const;

    const QString m_path;
    const Options m_options;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // What the file held when last read or written.
    QVariantMap m_stored;
    // Changes not in the file yet; an invalid value for a removed key.
    QVariantMap m_unsaved;
    // Counts the changes asked for, and those the saving thread has dealt with.
    std::uint64_t m_asked = 0;
    std::uint64_t m_handled = 0;
    // Counts the times the saving thread stored what it found in the file, so a read that began before
    // never puts back what the file held before that save.
    std::uint64_t m_savesStored = 0;
    // A damaged file was read and waits to be kept aside.
    bool m_damaged = false;
    // Set once the file is left alone: the values of this run then live in memory only.
    bool m_leftAlone = false;
    bool m_stopping = false;
    std::thread m_saver;
};

} // namespace lv::platform
