#pragma once

#include "linux/ApplicationMatcher.h"
#include "linux/GioDesktopEntries.h"
#include "linux/ProcessTable.h"
#include "linux/WindowList.h"
#include "platform/Workspace.h"

#include <memory>
#include <optional>

namespace lv::platform {

// The workspace of a Linux desktop: entries through GIO, running applications from the process
// table, the frontmost one from the window list (none is given on Wayland, where a client cannot
// know it), each mapped to its entry by ApplicationMatcher.
class GioWorkspace final : public Workspace {
public:
    // `windows` may be none. `ownBundleIdentifier` names this process's own application, which is
    // known without an installed entry.
    GioWorkspace(std::unique_ptr<WindowList> windows, ProcessTable processes, QString ownBundleIdentifier);

    std::optional<DesktopEntry> desktopEntry(const QString& path, const QString& locale) const override;
    IconSource iconForFile(const QString& path) const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<DesktopEntry> installedApplication(const QString& desktopFileId,
                                                     const QString& locale) const override;
    std::optional<QString> installedApplicationId(const QString& path) const override;
    bool launchInstalledApplication(const QString& desktopFileId) override;
    bool activateApplication(qint64 pid) override;
    bool openUrl(const QUrl& url) override;

private:
    // Rebuilt when GIO reports a change of the installed entries.
    const ApplicationMatcher& matcher() const;
    std::optional<RunningApplication> describe(const ProcessInfo* process, const WindowOwner* window, qint64 pid) const;

    GioDesktopEntries m_entries;
    ProcessTable m_processes;
    std::unique_ptr<WindowList> m_windows;
    QString m_ownBundleIdentifier;
    mutable std::optional<ApplicationMatcher> m_matcher;
    mutable quint64 m_matcherGeneration = 0;
};

} // namespace lv::platform
