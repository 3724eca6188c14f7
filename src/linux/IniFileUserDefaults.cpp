#include "linux/IniFileUserDefaults.h"

#include "linux/LinuxLog.h"
#include "platform/FileAside.h"
#include "platform/KeptAside.h"
#include "platform/RegularFile.h"
#include "platform/SavesInFlight.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::platform {
namespace {

// A few keys take a few hundred bytes; a file far larger is no user defaults file.
constexpr qsizetype kMaxBytes = 1024 * 1024;

// The owner's write bit counts, not only what the system allows: the superuser may write anywhere, yet a
// file the user made read-only is not for the program to replace.
bool readOnly(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && (!info.permissions().testFlag(QFileDevice::WriteOwner) || !info.isWritable());
}

const char* statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::NoError:
        return "no error";
    case QSettings::AccessError:
        return "the file or its lock could not be read or written";
    case QSettings::FormatError:
        return "the file is badly formed";
    }
    return "an unknown error";
}

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// QSettings commits a file that a short write cut off (a full disk), as its atomic save does not see
// the failed flush. What QSettings wrote always ends with a line end, and a cut at a line end loses
// keys, so the file is read back and checked for both. It is read through a name of its own, so that
// QSettings parses the bytes on the disk instead of answering from its copy in memory.
std::optional<QString> cutShort(const QString& path, const QSettings& saved)
{
    const RegularFile::Read read = RegularFile::read(path, kMaxBytes);
    if (!read.bytes)
        return read.failure.message;
    if (!read.bytes->isEmpty() && !read.bytes->endsWith('\n'))
        return QStringLiteral("%1 ends in the middle of a line").arg(path);
    const Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return QStringLiteral("%1 cannot be read back").arg(path);
    const QSettings onDisk(QStringLiteral("/proc/self/fd/%1").arg(file.fd), QSettings::IniFormat);
    if (onDisk.status() != QSettings::NoError || onDisk.allKeys() != saved.allKeys())
        return QStringLiteral("%1 lacks keys that were saved").arg(path);
    return std::nullopt;
}

// Puts back the file a save cut short: the bytes it held before, or no file.
void restore(const QString& path, const std::optional<QByteArray>& before)
{
    if (!before) {
        if (!QFile::remove(path))
            qCWarning(lvLinux) << "cannot remove the user defaults file" << path << "that a save cut short";
        return;
    }
    FileAside file(path);
    std::optional<QString> failure = file.open();
    if (!failure)
        failure = file.write(*before);
    if (!failure)
        failure = file.commit();
    if (failure)
        qCWarning(lvLinux).noquote() << "cannot put back the user defaults that a save cut short:" << *failure;
}

} // namespace

IniFileUserDefaults::IniFileUserDefaults(QString filePath) : m_path(std::move(filePath))
{
    std::lock_guard lock(m_mutex);
    m_held = openLocked(Use::Read).settings;
}

IniFileUserDefaults::~IniFileUserDefaults() = default;

QVariant IniFileUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    if (const auto unsaved = m_unsaved.find(key); unsaved != m_unsaved.end())
        return unsaved.value();
    return m_held ? m_held->value(key) : m_memory.value(key);
}

QVariant IniFileUserDefaults::freshValue(const QString& key)
{
    std::lock_guard lock(m_mutex);
    const std::unique_ptr<QSettings> settings = openLocked(Use::Read).settings;
    if (const auto unsaved = m_unsaved.find(key); unsaved != m_unsaved.end())
        return unsaved.value();
    return settings ? settings->value(key) : m_memory.value(key);
}

void IniFileUserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    changeLocked(key, value);
}

void IniFileUserDefaults::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    changeLocked(key, QVariant());
}

void IniFileUserDefaults::changeLocked(const QString& key, const QVariant& value)
{
    m_unsaved.insert(key, value);
    // Opening reads the file again, so the save below merges what others wrote since.
    const Opened opened = openLocked(Use::Write);
    if (!opened.settings) {
        for (auto unsaved = m_unsaved.cbegin(); unsaved != m_unsaved.cend(); ++unsaved) {
            if (unsaved.value().isValid())
                m_memory.insert(unsaved.key(), unsaved.value());
            else
                m_memory.remove(unsaved.key());
        }
        m_unsaved.clear();
        return;
    }
    // A signal that ends the program waits for the save under way, so QSettings' file aside
    // ("<file>.<6 letters>") is renamed or removed first. Once the program is ending no save starts, and
    // the change stays in memory: set into QSettings, it would be saved when QSettings is destroyed.
    if (!SavesInFlight::begin()) {
        qCInfo(lvLinux).noquote() << "the program is ending: the change of" << key << "in" << m_path << "is not saved";
        return;
    }
    const std::optional<QString> failure = saveLocked(*opened.settings, opened.before);
    SavesInFlight::end();
    if (failure) {
        qCWarning(lvLinux).noquote() << "cannot save the user defaults:" << *failure
                                     << "; the old file stays and the change is saved with the next one";
        return;
    }
    m_unsaved.clear();
}

std::optional<QString> IniFileUserDefaults::saveLocked(QSettings& settings, const std::optional<QByteArray>& before)
{
    for (auto unsaved = m_unsaved.cbegin(); unsaved != m_unsaved.cend(); ++unsaved) {
        if (unsaved.value().isValid())
            settings.setValue(unsaved.key(), unsaved.value());
        else
            settings.remove(unsaved.key());
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return QStringLiteral("%1: %2").arg(m_path, QString::fromLatin1(statusText(settings.status())));
    std::optional<QString> failure = cutShort(m_path, settings);
    if (failure)
        restore(m_path, before);
    return failure;
}

IniFileUserDefaults::Opened IniFileUserDefaults::openLocked(Use use)
{
    if (m_leftAlone)
        return {};
    // QSettings would wait for ever on a pipe with no writer and read a file of any size: it only ever
    // opens a regular file of a sensible size.
    RegularFile::Read read = RegularFile::read(m_path, kMaxBytes);
    if (!read.bytes) {
        switch (read.failure.fault) {
        case RegularFile::Fault::Missing:
            break;
        case RegularFile::Fault::NotRegular:
        case RegularFile::Fault::Unreadable:
            leaveAloneLocked(read.failure.message);
            return {};
        case RegularFile::Fault::TooLarge:
            if (!keepAsideLocked(read.failure.message))
                return {};
            break;
        }
    } else if (use == Use::Write && readOnly(m_path)) {
        leaveAloneLocked(QStringLiteral("%1 is read-only").arg(m_path));
        return {};
    }

    auto settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    if (settings->status() == QSettings::FormatError) {
        if (!keepAsideLocked(QStringLiteral("%1 is a badly formed INI file").arg(m_path)))
            return {};
        read.bytes.reset();
        // Read again: with the file gone, the values it held are forgotten.
        settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    }
    if (settings->status() != QSettings::NoError)
        qCWarning(lvLinux).noquote() << "user defaults:" << m_path << ":" << statusText(settings->status());
    return {std::move(settings), std::move(read.bytes)};
}

bool IniFileUserDefaults::keepAsideLocked(const QString& reason)
{
    if (KeptAside::keep(m_path, reason))
        return true;
    leaveAloneLocked(QStringLiteral("%1 could not be kept aside").arg(m_path));
    return false;
}

void IniFileUserDefaults::leaveAloneLocked(const QString& why)
{
    qCWarning(lvLinux).noquote() << "user defaults:" << why
                                 << "; it is left alone and this run keeps its values in memory";
    m_leftAlone = true;
    if (m_held) {
        for (const QString& key : m_held->allKeys())
            m_memory.insert(key, m_held->value(key));
        m_held.reset();
    }
}

} // namespace lv::platform
