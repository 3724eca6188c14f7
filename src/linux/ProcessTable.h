#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace lv::platform {

// What the process table tells about one process.
struct ProcessInfo {
    qint64 pid = 0;
    uint ownerId = 0;
    // The program's file; empty when the process is not readable (another user's, a kernel thread).
    QString executablePath;
    // The first word of the command line.
    QString argv0;
    // The desktop entry GIO launched the process from, and the pid it launched; children inherit the
    // variables, so they count only for that pid.
    QString launchedDesktopFile;
    qint64 launchedDesktopFilePid = 0;
};

// The processes under a proc file system root ("/proc"; tests use a folder laid out the same way).
class ProcessTable {
public:
    explicit ProcessTable(QString root = QStringLiteral("/proc"));

    // The processes of one user, in pid order.
    std::vector<ProcessInfo> processesOf(uint ownerId) const;
    std::optional<ProcessInfo> process(qint64 pid) const;

private:
    QString m_root;
};

} // namespace lv::platform
