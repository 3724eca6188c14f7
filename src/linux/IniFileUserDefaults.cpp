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

// Why the lock was not had, with who holds it when the lock file says.
QString lockRefusal(const QLockFile& lock, const QString& lockPath, std::chrono::milliseconds waited)
{
    switch (lock.error()) {
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    case QLockFile::PermissionError:
        return QStringLiteral("its lock %1 cannot be made: no permission to write its folder").arg(lockPath);
    case QLockFile::UnknownError:
        return QStringLiteral("its lock %1 cannot be made").arg(lockPath);
    }
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.getLockInfo(&pid, &host, &application))
        return QStringLiteral("another program (%1, process %2 on %3) held its lock %4 for more than %5 ms")
            .arg(forLog(application), QString::number(pid), forLog(host), lockPath, QString::number(waited.count()));
    return QStringLiteral("its lock %1 was held for more than %2 ms").arg(lockPath, QString::number(waited.count()));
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
        // A change whose save failed (a lock held too long) has one more try.
        if (!m_unsaved.isEmpty() && !m_leftAlone && m_handled == m_asked)
            ++m_asked;
    }
    m_wake.notify_all();
    m_saver.join();
}

QVariant IniFileUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    if (const auto unsaved = m_unsaved.find(key); unsaved != m_unsaved.end())
        return unsaved.value();
    return m_stored.value(key);
}

QVariant IniFileUserDefaults::freshValue(const QString& key)
{
    bool leftAlone = false;
    {
        std::lock_guard lock(m_mutex);
        leftAlone = m_leftAlone;
    }
    if (!leftAlone) {
        const Look found = look();
        std::lock_guard lock(m_mutex);
        const bool wasDamaged = m_damaged;
        takeLookLocked(found);
        if (m_damaged && !wasDamaged) {
            ++m_asked;
            m_wake.notify_all();
        }
    }
    return value(key);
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
    IniForm::Read parsed = IniForm::read(*read.bytes);
    if (parsed.values)
        return {.values = std::move(*parsed.values)};
    if (parsed.badlyFormed)
        return {.damaged = true, .why = QStringLiteral("%1: %2").arg(m_path, parsed.failure)};
    // The file may be fine: what failed was this program's scratch copy.
    return {.unknown = true, .why = QStringLiteral("%1 could not be read: %2").arg(m_path, parsed.failure)};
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
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_handled != m_asked; });
        if (m_handled == m_asked)
            return;
        const std::uint64_t asked = m_asked;
        const QVariantMap changes = m_unsaved;
        Outcome outcome;
        if (!m_leftAlone) {
            lock.unlock();
            outcome = save(changes);
            lock.lock();
        }
        if (outcome.stored)
            m_stored = *outcome.stored;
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
                                         << "; the change stays in memory and is saved with the next one";
        }
        m_handled = asked;
        m_done.notify_all();
    }
}

IniFileUserDefaults::Outcome IniFileUserDefaults::save(const QVariantMap& changes) const
{
    // A signal that ends the program waits for this save, lock and all, for a few seconds at most; once
    // the program is ending no save starts.
    if (!SavesInFlight::begin())
        return {.why = QStringLiteral("the program is ending")};
    const auto endFlight = qScopeGuard([] { SavesInFlight::end(); });
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return {.why = QStringLiteral("the folder %1 cannot be made").arg(folder)};
    const QString lockPath = m_path + QStringLiteral(".lock");
    // Declared after the guard, so it is unlocked before the save counts as done.
    QLockFile lock(lockPath);
    const QDeadlineTimer deadline(m_options.lockWait);
    while (!lock.tryLock(kLockTryMs)) {
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired() || SavesInFlight::ending())
            return {.why = QStringLiteral("%1: %2").arg(m_path, lockRefusal(lock, lockPath, m_options.lockWait))};
    }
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
    }
    const QVariantMap values = merged(found.values, changes);
    if (values == found.values && (QFileInfo::exists(m_path) || values.isEmpty()))
        return {.stored = values, .saved = true};
    if (const std::optional<QString> refusal = FileAside::refusal(m_path))
        return {.stored = found.values, .leaveAlone = true, .why = QStringLiteral("%1: %2").arg(m_path, *refusal)};
    const IniForm::Written written = IniForm::write(values);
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
