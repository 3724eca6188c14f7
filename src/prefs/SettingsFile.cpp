#include "prefs/SettingsFile.h"

#include "common/core/PropertyList.h"
#include "platform/FileAside.h"
#include "platform/KeptAside.h"
#include "prefs/PrefsLog.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include <cerrno>
#include <sys/stat.h>

namespace lv {
namespace {

// The file a path names, so a hold ends when the file is gone or replaced by another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What stat says of the path: an identity, none when nothing is there, or an unknown one.
struct Stated {
    bool missing = false;
    std::optional<FileIdentity> identity;
};

Stated stated(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return {.missing = false, .identity = FileIdentity{status.st_dev, status.st_ino}};
    return {.missing = errno == ENOENT, .identity = std::nullopt};
}

// The files that could not be read when last asked for, by path: the settings in them were never seen,
// so no save may replace them while they stay the file they were.
class HeldFiles {
public:
    void hold(const QString& path, const QString& cause)
    {
        const std::lock_guard lock(m_mutex);
        m_held.insert_or_assign(path, Held{stated(path).identity, cause});
    }
    void release(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        m_held.erase(path);
    }
    // Why `path` must not be replaced; none once it is gone or another file took its place.
    std::optional<QString> cause(const QString& path)
    {
        const std::lock_guard lock(m_mutex);
        const auto held = m_held.find(path);
        if (held == m_held.end())
            return std::nullopt;
        const Stated now = stated(path);
        if (now.missing || (now.identity && held->second.identity && *now.identity != *held->second.identity)) {
            m_held.erase(held);
            return std::nullopt;
        }
        return held->second.cause;
    }

private:
    struct Held {
        std::optional<FileIdentity> identity;
        QString cause;
    };
    std::mutex m_mutex;
    std::map<QString, Held> m_held;
};

HeldFiles& heldFiles()
{
    static HeldFiles held;
    return held;
}

} // namespace

std::optional<Dictionary> SettingsFile::read(const QString& path)
{
    PropertyList::FileFault fault = PropertyList::FileFault::Missing;
    Result<Value> value = PropertyList::readFile(path, &fault);
    if (!value) {
        switch (fault) {
        case PropertyList::FileFault::Missing:
            heldFiles().release(path);
            break;
        case PropertyList::FileFault::NotRegular:
            qCWarning(lvPrefs) << "the settings file" << path
                               << "is not a regular file; it is left alone and defaults are used";
            break;
        case PropertyList::FileFault::Unreadable:
            // It may hold good settings: moving it aside or saving over it would lose them for a
            // passing fault.
            qCWarning(lvPrefs).noquote() << "cannot read the settings file:" << value.error()
                                         << "; it is left as it is and defaults are used in memory, not saved over it";
            heldFiles().hold(path, value.error());
            break;
        case PropertyList::FileFault::Damaged:
            heldFiles().release(path);
            platform::KeptAside::keep(path, value.error());
            break;
        }
        return std::nullopt;
    }
    heldFiles().release(path);
    if (!value->isDictionary()) {
        platform::KeptAside::keep(path, QStringLiteral("it holds no dictionary"));
        return std::nullopt;
    }
    return value->toDictionary();
}

Result<void> SettingsFile::write(const QString& path, const Dictionary& dictionary)
{
    std::optional<QString> refusal;
    if (const std::optional<QString> cause = heldFiles().cause(path))
        refusal = QStringLiteral("it could not be read (%1)").arg(*cause);
    else
        refusal = platform::FileAside::refusal(path);
    if (refusal) {
        qCWarning(lvPrefs).noquote() << "not saving over" << path << ";" << *refusal
                                     << "; the settings in it stay and the change lives in memory only";
        return Error{QStringLiteral("%1 is not saved over: %2").arg(path, *refusal)};
    }
    const QString folder = QFileInfo(path).absolutePath();
    std::error_code failure;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), failure);
    if (failure) {
        const QString cause = QString::fromLocal8Bit(failure.message());
        qCWarning(lvPrefs).noquote() << "cannot make the settings folder" << folder << ":" << cause;
        return Error{QStringLiteral("cannot make the folder %1: %2").arg(folder, cause)};
    }
    Result<void> written = PropertyList::writeFile(path, Value(dictionary));
    if (!written)
        qCWarning(lvPrefs).noquote() << "cannot save the settings:" << written.error();
    return written;
}

QStringList SettingsFile::keptAsideCopies(const QString& path) { return platform::KeptAside::copies(path); }

} // namespace lv
