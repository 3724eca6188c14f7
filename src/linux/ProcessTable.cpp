#include "linux/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace lv::platform {
namespace {

// Enough for any command line's first word and any sane environment; longer files are cut.
constexpr qint64 maxCommandLine = 64 * 1024;
constexpr qint64 maxEnvironment = 256 * 1024;

// Files under /proc report a size of 0: read them to their end, up to a cap.
QByteArray readCapped(const QString& path, qint64 cap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(cap);
}

QString firstWord(const QByteArray& commandLine)
{
    const qsizetype end = commandLine.indexOf('\0');
    return QFile::decodeName(end < 0 ? commandLine : commandLine.left(end));
}

void readLaunchedEntry(const QByteArray& environment, ProcessInfo& info)
{
    static const QByteArray fileKey = QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE=");
    static const QByteArray pidKey = QByteArrayLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=");
    for (const QByteArray& variable : environment.split('\0')) {
        if (variable.startsWith(fileKey)) {
            info.launchedDesktopFile = QFile::decodeName(variable.mid(fileKey.size()));
        } else if (variable.startsWith(pidKey)) {
            bool ok = false;
            const qint64 pid = variable.mid(pidKey.size()).toLongLong(&ok);
            info.launchedDesktopFilePid = ok ? pid : 0;
        }
    }
}

} // namespace

ProcessTable::ProcessTable(QString root) : m_root(std::move(root)) {}

std::vector<ProcessInfo> ProcessTable::processesOf(uint ownerId) const
{
    std::vector<qint64> pids;
    for (const QString& name : QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = name.toLongLong(&ok);
        if (ok && pid > 0 && QFileInfo(m_root + QLatin1Char('/') + name).ownerId() == ownerId)
            pids.push_back(pid);
    }
    std::sort(pids.begin(), pids.end());

    std::vector<ProcessInfo> result;
    for (const qint64 pid : pids) {
        // A process may end between the listing and the reading.
        if (std::optional<ProcessInfo> info = process(pid))
            result.push_back(std::move(*info));
    }
    return result;
}

std::optional<ProcessInfo> ProcessTable::process(qint64 pid) const
{
    if (pid <= 0)
        return std::nullopt;
    const QString folder = m_root + QLatin1Char('/') + QString::number(pid);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return std::nullopt;

    ProcessInfo info;
    info.pid = pid;
    info.ownerId = folderInfo.ownerId();
    info.executablePath = QFileInfo(folder + QStringLiteral("/exe")).symLinkTarget();
    // The kernel marks a program file replaced since the start (an upgrade) this way.
    static const QString deleted = QStringLiteral(" (deleted)");
    if (info.executablePath.endsWith(deleted))
        info.executablePath.chop(deleted.size());
    info.argv0 = firstWord(readCapped(folder + QStringLiteral("/cmdline"), maxCommandLine));
    readLaunchedEntry(readCapped(folder + QStringLiteral("/environ"), maxEnvironment), info);
    return info;
}

} // namespace lv::platform
