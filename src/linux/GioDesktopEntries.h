#pragma once

#include "platform/Workspace.h"

#include <QByteArray>

#include <atomic>
#include <optional>
#include <vector>

namespace lv::platform {

// Desktop entries as GIO reads, lists and launches them. Entry files come from the user and other
// programs: a file that is too large, not a regular file or not an application entry gives none,
// and nothing in one may crash the program.
class GioDesktopEntries {
public:
    // Larger files are no desktop entries anyone wrote; they are refused before reading.
    static constexpr qint64 maxFileSize = 1024 * 1024;

    GioDesktopEntries();
    ~GioDesktopEntries();
    GioDesktopEntries(const GioDesktopEntries&) = delete;
    GioDesktopEntries& operator=(const GioDesktopEntries&) = delete;

    // The entry in the file at `path`; "Name" translated for `locale` (empty: the session's languages).
    std::optional<DesktopEntry> read(const QString& path, const QString& locale) const;
    // The same for the bytes of an entry file that lives at `path`.
    static std::optional<DesktopEntry> parse(const QByteArray& bytes, const QString& path, const QString& locale);
    // Every application entry of the data folders ($XDG_DATA_HOME, $XDG_DATA_DIRS), the ones that one
    // shadows left out, in GIO's order; names in the session's languages.
    std::vector<DesktopEntry> installed() const;
    // Changes whenever GIO sees entries installed, changed or removed.
    quint64 generation() const { return m_generation.load(); }

    // "org-example-Editor.desktop" for <data folder>/applications/org/example/Editor.desktop with the
    // folders below "applications" joined by "-"; the file name for a file elsewhere.
    static QString desktopFileId(const QString& path);
    // The "applications" folders of the data folders, the user's first.
    static QStringList applicationFolders();

    // The application GIO finds installed under the desktop-file id; none for an id that is no file
    // name ending in ".desktop", or that names no application entry of those folders.
    std::optional<DesktopEntry> installedEntry(const QString& desktopFileId, const QString& locale) const;
    bool launchInstalled(const QString& desktopFileId) const;

    IconSource iconForFile(const QString& path) const;
    bool openUrl(const QUrl& url) const;

private:
    static void onInstalledChanged(void* monitor, void* self);

    std::atomic<quint64> m_generation{0};
    // The GAppInfoMonitor, held for its change signal.
    void* m_monitor = nullptr;
    unsigned long m_handler = 0;
};

} // namespace lv::platform
