#pragma once

#include "platform/Workspace.h"

#include <QHash>
#include <QList>

#include <map>

namespace lv::platform {

// Scripted applications: known desktop entries with their translations, the running and frontmost
// applications, and a record of every launch, activation and opened address. An entry counts as
// installed when its path lies inside one of the applications folders, "/usr/share/applications" and
// "/home/user/.local/share/applications" unless a test sets others.
class FakeWorkspace final : public Workspace {
public:
    // `localizedNames` maps a locale ("zh_CN", or a bare language "de") to the translated "Name".
    void addDesktopEntry(DesktopEntry entry, QHash<QString, QString> localizedNames = {});
    void setRunningApplications(std::vector<RunningApplication> applications);
    void setFrontmostApplication(std::optional<RunningApplication> application);
    void setApplicationFolders(QStringList folders);

    std::optional<DesktopEntry> desktopEntry(const QString& path, const QString& locale) const override;
    IconSource iconForFile(const QString& path) const override;
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    std::optional<DesktopEntry> installedApplication(const QString& desktopFileId,
                                                     const QString& locale) const override;
    std::optional<QString> installedApplicationId(const QString& path) const override;
    // True for an installed entry.
    bool launchInstalledApplication(const QString& desktopFileId) override;
    // True for a running application's process.
    bool activateApplication(qint64 pid) override;
    bool openUrl(const QUrl& url) override;

    // The locale of the last entry lookup.
    const QString& lastLocale() const { return m_lastLocale; }
    // The desktop-file ids launched.
    const QStringList& launched() const { return m_launched; }
    const QList<qint64>& activated() const { return m_activated; }
    const QList<QUrl>& opened() const { return m_opened; }

private:
    struct Entry {
        DesktopEntry entry;
        QHash<QString, QString> localizedNames;
    };

    std::map<QString, Entry> m_entries;
    QStringList m_applicationFolders{QStringLiteral("/usr/share/applications"),
                                     QStringLiteral("/home/user/.local/share/applications")};
    std::vector<RunningApplication> m_running;
    std::optional<RunningApplication> m_frontmost;
    mutable QString m_lastLocale;
    QStringList m_launched;
    QList<qint64> m_activated;
    QList<QUrl> m_opened;
};

} // namespace lv::platform
