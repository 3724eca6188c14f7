#include "linux/IniFileUserDefaults.h"

#include "common/core/TextLimits.h"
#include "linux/IniForm.h"
#include "linux/LinuxLog.h"
#include "platform/KeptAside.h"
#include "platform/RegularFile.h"
#include "platform/SavesInFlight.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QtDebug>

#include <cerrno>

namespace lv::platform {
namespace {

// A few keys take a few hundred bytes; a file far larger is no user defaults file.
constexpr qsizetype kMaxBytes = 1024 * 1024;
// The lock is tried again this often, so a signal ending the program is seen between tries.
constexpr int kLockTryMs = 50;

// `changes` laid over `values`: an invalid value removes its key.
QVariantMap merged(QVariantMap values, const QVariantMap& changes)
{
    for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
        if (change.value().isValid())
            values.insert(change.key(), change.value());
        else
            values.remove(change.key());
    }
    return values;
}

// Who holds the lock, as far as its lock file says.
QString holderOf(const QLockFile& lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return QStringLiteral("another program (%1, process %2 on %3)")
            .arg(forLog(application), QString::number(pid), forLog(host));
    return QStringLiteral("another program");
}

// Takes the lock at `lockPath` within `wait`; why it was not had, or nothing.
std::optional<QString> takeLock(QLockFile& lock, const QString& lockPath, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    for (;;) {
        // QLockFile reads a lock it finds there to learn who holds it, and would wait on a pipe for ever.
        if (const std::optional<QString> other = RegularFile::otherThanAFile(lockPath))
            return QStringLiteral("its lock %1 %2").arg(lockPath, *other);
        if (lock.tryLock(kLockTryMs))
            return std::nullopt;
        // QLockFile leaves the system's reason as it failed to make its file.
        const int error = errno;
        switch (lock.error()) {
        case QLockFile::NoError:
        case QLockFile::LockFailedError:
            break;
        case QLockFile::PermissionError:
        case QLockFile::UnknownError:
            return QStringLiteral("its lock %1 cannot be made: %2")
                .arg(lockPath, FileAside::Cause::ofError(error).text());
        }
        if (SavesInFlight::ending())
            return QStringLiteral("the program is ending while %1 holds its lock %2").arg(holderOf(lock), lockPath);
        if (deadline.hasExpired())
            return QStringLiteral("%1 held its lock %2 for more than %3 ms")
                .arg(holderOf(lock), lockPath, QString::number(wait.count()));
    }
}

} // namespace

IniFileUserDefaults::IniFileUserDefaults(QString filePath, Options options)
    : m_path(std::move(filePath)), m_options(std::move(options))
{
    const Look found = look();
    {
        std::lock_guard lock(m_mutex);
        takeLookLocked(found);
        // A damaged file is kept aside at once, under the lock, by the saving thread.
        if (m_damaged)
            ++m_asked;
    }
    m_saver = std::thread([this] { saveLoop(); });
}

IniFileUserDefaults::~IniFileUserDefaults()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_saver.join();
}

QVariant IniFileUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return valueLocked(key);
}

QVariant IniFileUserDefaults::valueLocked(const QString& key) const
{
    if (const auto unsaved = m_unsaved.find(key); unsaved != m_unsaved.end())
        return unsaved.value();
    return m_stored.value(key);
}

QVariant IniFileUserDefaults::freshValue(const QString& key)
{
    std::uint64_t savesBefore = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_leftAlone)
            return valueLocked(key);
        savesBefore = m_savesStored;
    }
    const Look found = look();
    std::lock_guard lock(m_mutex);
    // A save that ended meanwhile stored what the file held after it, where this read may have found the
    // file as it was before.
    if (m_savesStored == savesBefore) {
        const bool wasDamaged = m_damaged;
        takeLookLocked(found);
        if (m_damaged && !wasDamaged) {
            ++m_asked;
            m_wake.notify_all();
        }
    }
    return valueLocked(key);
}

void IniFileUserDefaults::setValue(const QString& key, const QVariant& value) { change(key, value); }

void IniFileUserDefaults::remove(const QString& key) { change(key, QVariant()); }

void IniFileUserDefaults::change(const QString& key, const QVariant& value)
{
    {
        std::lock_guard lock(m_mutex);
        m_unsaved.insert(key, value);
        if (m_leftAlone)
            return;
        ++m_asked;
    }
    m_wake.notify_all();
}

void IniFileUserDefaults::waitForSaves()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t asked = m_asked;
    m_done.wait(lock, [this, asked] { return m_handled >= asked; });
}

IniFileUserDefaults::Look IniFileUserDefaults::look() const
{
    // QSettings would wait for ever on a pipe with no writer and read a file of any size: only a
    // regular file of a sensible size is ever read.
    const RegularFile::Read read = RegularFile::read(m_path, kMaxBytes);
    if (!read.bytes) {
        switch (read.failure.fault) {
        case RegularFile::Fault::Missing:
            return {};
        case RegularFile::Fault::NotRegular:
        case RegularFile::Fault::Unreadable:
            return {.leaveAlone = true, .why = read.failure.message};
        case RegularFile::Fault::TooLarge:
            return {.damaged = true, .why = read.failure.message};
        }
    }
    IniForm::Read parsed = IniForm::read(*read.bytes, *m_options.disk);
    if (parsed.values)
        return {.values = std::move(*parsed.values), .bytes = *read.bytes};
    if (parsed.badlyFormed)
        return {.damaged = true, .why = QStringLiteral("%1: %2").arg(m_path, parsed.failure)};
    // The file may be fine: what failed was this program's scratch copy.
    return {.unknown = true,
            .why = QStringLiteral("QSettings could not be given a copy of %1: %2").arg(m_path, parsed.failure)};
}

void IniFileUserDefaults::takeLookLocked(const Look& found)
{
    if (found.leaveAlone) {
        leaveAloneLocked(found.why);
        return;
    }
    if (found.unknown) {
        qCWarning(lvLinux).noquote() << "user defaults:" << found.why << "; the values last read stay";
        return;
    }
    m_stored = found.values;
    m_damaged = found.damaged;
}

void IniFileUserDefaults::leaveAloneLocked(const QString& why)
{
    if (m_leftAlone)
        return;
    qCWarning(lvLinux).noquote() << "user defaults:" << why
                                 << "; it is left alone and this run keeps its values in memory";
    m_leftAlone = true;
}

void IniFileUserDefaults::saveLoop()
{
    std::unique_lock lock(m_mutex);
    // Set once a save has begun since the store began to end.
    bool triedSinceTheEnd = false;
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_handled != m_asked; });
        // A change still unsaved when the store ends has one more try, also when its save was under way.
        if (m_handled == m_asked && (triedSinceTheEnd || m_unsaved.isEmpty() || m_leftAlone))
            return;
        triedSinceTheEnd = m_stopping;
        const std::uint64_t asked = m_asked;
        const QVariantMap changes = m_unsaved;
        Outcome outcome;
        if (!m_leftAlone) {
            lock.unlock();
            outcome = save(changes);
            lock.lock();
        }
        if (outcome.stored) {
            m_stored = *outcome.stored;
            ++m_savesStored;
        }
        if (outcome.stored || outcome.saved)
            m_damaged = false;
        if (outcome.saved) {
            // What changed again meanwhile is saved with the next pass.
            for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
                const auto now = m_unsaved.find(change.key());
                if (now != m_unsaved.end() && now.value() == change.value())
                    m_unsaved.erase(now);
            }
        } else if (outcome.leaveAlone) {
            leaveAloneLocked(outcome.why);
        } else if (!outcome.why.isEmpty()) {
            qCWarning(lvLinux).noquote() << "cannot save the user defaults:" << outcome.why
                                         << (triedSinceTheEnd ? "; the program ends without the change"
                                                              : "; the change stays in memory and is saved with "
                                                                "the next one");
        }
        m_handled = asked;
        m_done.notify_all();
    }
}

IniFileUserDefaults::Outcome IniFileUserDefaults::save(const QVariantMap& changes) const
{
    // A signal that ends the program waits for this save, lock and all, for a few seconds at most; once
    // the program can wait no longer, no save starts.
    if (!SavesInFlight::begin())
        return {.why = QStringLiteral("the program is ending")};
    const auto endFlight = qScopeGuard([] { SavesInFlight::end(); });
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return {.why = QStringLiteral("the folder %1 cannot be made").arg(folder)};
    const QString lockPath = m_path + QStringLiteral(".lock");
    // Declared after the guard, so it is unlocked before the save counts as done.
    QLockFile lock(lockPath);
    if (const std::optional<QString> refusal = takeLock(lock, lockPath, m_options.lockWait))
        return {.why = QStringLiteral("%1: %2").arg(m_path, *refusal)};
    return saveLockedFile(changes);
}

IniFileUserDefaults::Outcome IniFileUserDefaults::saveLockedFile(const QVariantMap& changes) const
{
    Look found = look();
    if (found.leaveAlone)
        return {.leaveAlone = true, .why = found.why};
    // Saving over a file not read would lose what others wrote there.
    if (found.unknown)
        return {.why = found.why};
    if (found.damaged) {
        if (!KeptAside::keep(m_path, found.why))
            return {.leaveAlone = true, .why = QStringLiteral("%1 could not be kept aside").arg(m_path)};
        found.values.clear();
        found.bytes.clear();
    }
    const QVariantMap values = merged(found.values, changes);
    if (values == found.values && (QFileInfo::exists(m_path) || values.isEmpty()))
        return {.stored = values, .saved = true};
    if (const std::optional<QString> refusal = FileAside::refusal(m_path))
        return {.stored = found.values, .leaveAlone = true, .why = QStringLiteral("%1: %2").arg(m_path, *refusal)};
    const IniForm::Written written = IniForm::write(found.bytes, changes, *m_options.disk);
    if (!written.bytes)
        return {.stored = found.values, .why = QStringLiteral("%1: %2").arg(m_path, written.failure)};
    FileAside file(m_path, m_options.disk);
    std::optional<QString> failure = file.open();
    if (!failure)
        failure = file.write(*written.bytes);
    if (!failure)
        failure = file.commit();
    if (failure)
        return {.stored = found.values, .why = *failure};
    return {.stored = values, .saved = true};
}

} // namespace lv::platform
