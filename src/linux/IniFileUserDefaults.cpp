#include "linux/IniFileUserDefaults.h"

#include "linux/IniText.h"
#include "linux/LinuxLog.h"
#include "platform/KeptAside.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

namespace lv::platform {
namespace {

// A few keys take a few hundred bytes; a file far larger is no user defaults file.
constexpr qsizetype kMaxBytes = 1024 * 1024;

} // namespace

IniFileUserDefaults::IniFileUserDefaults(QString filePath, std::shared_ptr<FileAside::Disk> disk)
    : m_path(std::move(filePath)), m_disk(std::move(disk))
{
    const RegularFile::Read read = RegularFile::read(m_path, kMaxBytes);
    if (!read.bytes) {
        switch (read.failure.fault) {
        case RegularFile::Fault::Missing:
            break;
        case RegularFile::Fault::NotRegular:
        case RegularFile::Fault::Unreadable:
            m_leftAlone = read.failure.message;
            qCWarning(lvLinux).noquote() << "user defaults:" << read.failure.message
                                         << "; it is left alone and this run keeps its defaults in memory";
            break;
        case RegularFile::Fault::TooLarge:
            KeptAside::keep(m_path, read.failure.message);
            break;
        }
        return;
    }
    Result<QVariantMap> values = IniText::read(*read.bytes);
    if (!values) {
        KeptAside::keep(m_path, QStringLiteral("no user defaults file: %1").arg(values.error()));
        return;
    }
    m_values = std::move(values.value());
}

QVariant IniFileUserDefaults::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(key);
}

void IniFileUserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
    saveLocked();
}

void IniFileUserDefaults::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_values.remove(key);
    saveLocked();
}

void IniFileUserDefaults::saveLocked()
{
    if (m_leftAlone) {
        if (!std::exchange(m_toldLeftAlone, true))
            qCWarning(lvLinux).noquote() << "user defaults: not saving over" << m_path << "(" << *m_leftAlone
                                         << "); changes live in memory for this run";
        return;
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lvLinux) << "cannot save the user defaults: cannot make the folder" << folder;
        return;
    }
    FileAside file(m_path, m_disk);
    std::optional<QString> failure = file.open();
    if (!failure)
        failure = file.write(IniText::write(m_values));
    if (!failure)
        failure = file.commit();
    if (failure)
        qCWarning(lvLinux).noquote() << "cannot save the user defaults:" << *failure;
}

} // namespace lv::platform
