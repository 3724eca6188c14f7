#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace lv::platform {

// Where an icon comes from: names to look up in the icon theme (most specific first), or an image file.
struct IconSource {
    QStringList themeNames;
    QString filePath;

    bool isNull() const { return themeNames.isEmpty() && filePath.isEmpty(); }
};

// An application's desktop entry. Its desktop-file id is the application's bundle identifier.
struct DesktopEntry {
    // "org.example.Editor.desktop": the path below an applications folder with "/" turned into "-",
    // or the file name for an entry outside those folders.
    QString id;
    QString path;
    // The untranslated "Name".
    QString name;
    // "Name" translated for the locale asked for; empty when the entry has no such translation.
    QString localizedName;
    // The program that "Exec" runs, as written there.
    QString executable;
    QString startupWMClass;
    IconSource icon;
};

// A process of the user's session that belongs to an application with a desktop entry.
struct RunningApplication {
    qint64 pid = 0;
    QString bundleIdentifier;
    // The application's desktop entry; empty for this application when it is not installed.
    QString entryPath;
    QString name;
    QString executablePath;
};

// The applications of the desktop: their entries, which of them run, which one is in front, and
// launching, activating and opening.
class Workspace {
public:
    virtual ~Workspace() = default;
    // The application entry in the file at `path`, with "Name" translated for `locale` (a POSIX locale
    // name such as "zh_CN"; empty means the session's languages). None when the file is no readable
    // application entry. Main thread.
    virtual std::optional<DesktopEntry> desktopEntry(const QString& path, const QString& locale) const = 0;
    // The icon the desktop shows for a file: an application entry's own icon, else its content type's.
    virtual IconSource iconForFile(const QString& path) const = 0;
    // One record per process, in process-id order; processes that belong to no known application are
    // left out.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // The application of the window that has the focus; none when that cannot be known (on Wayland).
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // The application installed under the desktop-file id in the applications folders of the data
    // folders ($XDG_DATA_HOME, $XDG_DATA_DIRS), "Name" translated for `locale` as for desktopEntry().
    // None when no such application is installed. Main thread.
    virtual std::optional<DesktopEntry> installedApplication(const QString& desktopFileId,
                                                             const QString& locale) const = 0;
    // The desktop-file id of the entry file at `path` when the path lies inside one of those
    // applications folders; none for any other path. Says nothing of whether the file exists.
    virtual std::optional<QString> installedApplicationId(const QString& path) const = 0;
    // Starts the installed application of that desktop-file id. False, with a log line, when there is
    // none or it did not start.
    virtual bool launchInstalledApplication(const QString& desktopFileId) = 0;
    // Brings a window of the process to the front. False when it has none or the desktop refuses.
    virtual bool activateApplication(qint64 pid) = 0;
    // Opens a web address, file or folder with its default application; returns at once.
    virtual bool openUrl(const QUrl& url) = 0;
};

} // namespace lv::platform
