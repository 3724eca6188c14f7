#pragma once

#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class QSettings;

namespace lv::platform {

// User defaults in an INI file, in QSettings' form, read and written by QSettings: it locks the file
// while it saves, merges what others wrote since (the user by hand, another copy of the program) and
// replaces the file in one step, keeping its permission bits. In front of it stand the checks QSettings
// lacks. Before QSettings opens the file, the path is checked without blocking: a pipe, folder or file
// that cannot be read is logged and left alone, and this run keeps its values in memory; a file QSettings
// reads as badly formed, or one far too large to be user defaults, is kept aside
// ("<file>.corrupt-<UTC time>") and the defaults start empty. A file without write permission is read but
// never saved over: changes then live in memory for this run. A save that fails (a full disk) leaves the
// old file, keeps the change in memory and tries again with the next change; a file a save cut short is
// put back as it was. A signal that ends the program waits for a save under way; once the program is
// ending, a change is not saved and stays in memory.
class IniFileUserDefaults final : public UserDefaults {
public:
    explicit IniFileUserDefaults(QString filePath);
    ~IniFileUserDefaults() override;
    IniFileUserDefaults(const IniFileUserDefaults&) = delete;
    IniFileUserDefaults& operator=(const IniFileUserDefaults&) = delete;

    QVariant value(const QString& key) const override;
    QVariant freshValue(const QString& key) override;
    // An invalid value removes the key.
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    enum class Use { Read, Write };
    struct Opened {
        // Has just read what the file holds; none when the file is left alone for this run.
        std::unique_ptr<QSettings> settings;
        // The file's bytes as they were read, none when there was no file.
        std::optional<QByteArray> before;
    };
    // QSettings on the file, once the file passed the checks for `use`.
    Opened openLocked(Use use);
    // Keeps the file at the path aside; false, with the file left alone, when it could not be moved.
    bool keepAsideLocked(const QString& reason);
    void leaveAloneLocked(const QString& why);
    void changeLocked(const QString& key, const QVariant& value);
    // Writes the unsaved changes through `settings` and checks the file, putting back the bytes it held
    // `before` when the save cut it short; why it failed, if it did.
    std::optional<QString> saveLocked(QSettings& settings, const std::optional<QByteArray>& before);

    const QString m_path;
    // Values are read and written from more than one thread; QSettings objects are not thread-safe.
    mutable std::mutex m_mutex;
    // Keeps QSettings' copy of the file in this process alive between reads and writes: what the file
    // held when last read, and changes a failed save left unsaved. Every QSettings on the same file in
    // the process shares it. None once the file is left alone.
    std::unique_ptr<QSettings> m_held;
    // Changes no save has reached the file with yet, an invalid value for a removed key; they go with
    // the next save.
    QVariantMap m_unsaved;
    // Set once the file is left alone: the values of this run then live in `m_memory`.
    bool m_leftAlone = false;
    QVariantMap m_memory;
};

} // namespace lv::platform
