/*
 * Keeps desktop entries in a map keyed by path, each with its per-locale names, and answers every
 * query from that map. Installed-application queries scan it for a path whose id, worked out
 * against the applications folders, matches. Launches, activations and opened addresses are
 * appended before the answer is worked out, so a call that fails is still recorded.
 */
#include "platform/fake/FakeWorkspace.h"

#include "platform/DesktopFileId.h"

#include <algorithm>
#include <utility>

namespace lv::platform {

void FakeWorkspace::addDesktopEntry(DesktopEntry entry, QHash<QString, QString> localizedNames)
{
    const QString path = entry.path;
    // A second entry at the same path replaces the first, translations included.
    m_entries[path] = Entry{std::move(entry), std::move(localizedNames)};
}

void FakeWorkspace::setRunningApplications(std::vector<RunningApplication> applications)
{
    m_running = std::move(applications);
}

void FakeWorkspace::setFrontmostApplication(std::optional<RunningApplication> application)
{
    m_frontmost = std::move(application);
}

void FakeWorkspace::setApplicationFolders(QStringList folders) { m_applicationFolders = std::move(folders); }

std::optional<DesktopEntry> FakeWorkspace::desktopEntry(const QString& path, const QString& locale) const
{
    // Recorded before the lookup, so a miss still shows the locale that was asked for.
    m_lastLocale = locale;
    const auto found = m_entries.find(path);
    if (found == m_entries.end())
        return std::nullopt;
    DesktopEntry entry = found->second.entry;
    // As the desktop does: the full locale first, then its language alone.
    const QHash<QString, QString>& names = found->second.localizedNames;
    // For "de_AT" it tries "de_AT", then "de"; with neither, the name is an empty string.
    entry.localizedName = names.value(locale, names.value(locale.section(QLatin1Char('_'), 0, 0)));
    return entry;
}

IconSource FakeWorkspace::iconForFile(const QString& path) const
{
    const auto found = m_entries.find(path);
    return found == m_entries.end() ? IconSource{} : found->second.entry.icon;
}

std::vector<RunningApplication> FakeWorkspace::runningApplications() const { return m_running; }

std::optional<RunningApplication> FakeWorkspace::frontmostApplication() const { return m_frontmost; }

std::optional<DesktopEntry> FakeWorkspace::installedApplication(const QString& desktopFileId,
                                                                const QString& locale) const
{
    for (const auto& item : m_entries) {
        if (installedApplicationId(item.first) != desktopFileId)
            continue;
        // Goes through desktopEntry(), so the name is localized and lastLocale() updated; the id
        // is then set to the one asked for.
        if (std::optional<DesktopEntry> found = desktopEntry(item.first, locale)) {
            found->id = desktopFileId;
            return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> FakeWorkspace::installedApplicationId(const QString& path) const
{
    return desktopFileIdIn(path, m_applicationFolders);
}

bool FakeWorkspace::launchInstalledApplication(const QString& desktopFileId)
{
    m_launched.append(desktopFileId);
    // Looks up with an empty locale, which also sets lastLocale() to empty.
    return installedApplication(desktopFileId, {}).has_value();
}

bool FakeWorkspace::activateApplication(qint64 pid)
{
    m_activated.append(pid);
    return std::any_of(m_running.begin(), m_running.end(), [pid](const RunningApplication& a) { return a.pid == pid; });
}

bool FakeWorkspace::openUrl(const QUrl& url)
{
    m_opened.append(url);
    return url.isValid();
}

} // namespace lv::platform
