#pragma once

#include "platform/HostInfo.h"

#include <QStringList>

namespace lv::platform {

// The processor from the kernel's /proc/cpuinfo and the system from os-release (/etc/os-release, else
// /usr/lib/os-release, as os-release(5) says). The files are read at each call; one that cannot be read
// gives an empty text and a log line.
class LinuxHostInfo final : public HostInfo {
public:
    // The files to read; tests point them at fixtures.
    explicit LinuxHostInfo(QString cpuinfoPath = QStringLiteral("/proc/cpuinfo"),
                           QStringList osReleasePaths = {QStringLiteral("/etc/os-release"),
                                                         QStringLiteral("/usr/lib/os-release")});

    QString processorName() const override;
    QString systemVersion() const override;

    // The processor's name in the text of /proc/cpuinfo: the first field that names the processor, by
    // the names the kernel uses on x86 ("model name"), 32-bit ARM ("Processor", "Hardware"), MIPS
    // ("cpu model"), PowerPC ("cpu") and RISC-V ("uarch"), with runs of spaces made one. Empty when
    // none is there (64-bit ARM kernels name no model).
    static QString processorNameFromCpuinfo(const QString& text);
    // The system in the text of an os-release file: PRETTY_NAME, else NAME with VERSION (or
    // VERSION_ID); quotes and backslash escapes removed. Empty when it names none.
    static QString systemVersionFromOsRelease(const QString& text);

private:
    const QString m_cpuinfoPath;
    const QStringList m_osReleasePaths;
};

} // namespace lv::platform
