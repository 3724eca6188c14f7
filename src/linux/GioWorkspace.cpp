/*
 * Serves the Workspace interface on Linux by joining three sources. GioDesktopEntries supplies the
 * entries, ProcessTable the processes and an optional WindowList the focus. runningApplications
 * and frontmostApplication both pass what they find to describe. describe maps a process or window
 * to an installed entry through an ApplicationMatcher. That matcher is built lazily and rebuilt
 * when the entries' generation moves. The process itself is always described under its own bundle
 * identifier.
 */
#include "linux/GioWorkspace.h"

#include "linux/LinuxLog.h"
#include "platform/DesktopFileId.h"

#include <unistd.h>

#include <utility>

namespace lv::platform {

GioWorkspace::GioWorkspace(std::unique_ptr<WindowList> windows, ProcessTable processes, QString ownBundleIdentifier)
    : m_processes(std::move(processes))
    , m_windows(std::move(windows))
    , m_ownBundleIdentifier(std::move(ownBundleIdentifier))
{
}

std::optional<DesktopEntry> GioWorkspace::desktopEntry(const QString& path, const QString& locale) const
{
    return m_entries.read(path, locale);
}

IconSource GioWorkspace::iconForFile(const QString& path) const { return m_entries.iconForFile(path); }

std::vector<RunningApplication> GioWorkspace::runningApplications() const
{
    std::vector<RunningApplication> result;
    // Only the current user's processes are listed; one with no matching entry is dropped.
    for (const ProcessInfo& process : m_processes.processesOf(::getuid())) {
        if (std::optional<RunningApplication> application = describe(&process, nullptr, process.pid))
            result.push_back(std::move(*application));
    }
    return result;
}

std::optional<RunningApplication> GioWorkspace::frontmostApplication() const
{
    if (!m_windows)
        return std::nullopt;
    const std::optional<WindowOwner> window = m_windows->activeWindow();
    if (!window)
        return std::nullopt;
    // The process may have exited or be unreadable; describe then matches on the window alone.
    const std::optional<ProcessInfo> process = m_processes.process(window->pid);
    return describe(process ? &*process : nullptr, &*window, window->pid);
}

std::optional<DesktopEntry> GioWorkspace::installedApplication(const QString& desktopFileId,
                                                               const QString& locale) const
{
    return m_entries.installedEntry(desktopFileId, locale);
}

std::optional<QString> GioWorkspace::installedApplicationId(const QString& path) const
{
    return desktopFileIdIn(path, GioDesktopEntries::applicationFolders());
}

bool GioWorkspace::launchInstalledApplication(const QString& desktopFileId)
{
    return m_entries.launchInstalled(desktopFileId);
}

bool GioWorkspace::activateApplication(qint64 pid)
{
    if (!m_windows) {
        qCInfo(lvLinux, "activating process %lld: this desktop lets no application raise another",
               static_cast<long long>(pid));
        return false;
    }
    return m_windows->activateWindowOf(pid);
}

bool GioWorkspace::openUrl(const QUrl& url) { return m_entries.openUrl(url); }

const ApplicationMatcher& GioWorkspace::matcher() const
{
    const quint64 generation = m_entries.generation();
    // A first call builds the matcher at generation 0. When GIO's monitor bumps the count to 1,
    // the next call rebuilds from a fresh listing.
    if (!m_matcher || generation != m_matcherGeneration) {
        m_matcher.emplace(m_entries.installed());
        m_matcherGeneration = generation;
    }
    return *m_matcher;
}

std::optional<RunningApplication> GioWorkspace::describe(const ProcessInfo* process, const WindowOwner* window,
                                                         qint64 pid) const
{
    RunningApplication application;
    application.pid = pid;
    application.executablePath = process ? process->executablePath : QString();
    // The pid > 0 test keeps an unknown pid (0) from being taken for this process.
    if (pid > 0 && pid == ::getpid()) {
        application.bundleIdentifier = m_ownBundleIdentifier;
        // entryPath stays empty when this application has no installed entry.
        if (const DesktopEntry* own = matcher().entryWithId(m_ownBundleIdentifier))
            application.entryPath = own->path;
        return application;
    }
    // With neither process nor window known, the outcome rests on the matcher; none means no entry
    // fits.
    const DesktopEntry* entry = matcher().match(process, window);
    if (!entry)
        return std::nullopt;
    application.bundleIdentifier = entry->id;
    application.entryPath = entry->path;
    return application;
}

} // namespace lv::platform
