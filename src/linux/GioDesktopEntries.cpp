/*
 * Reads, lists and launches desktop entries through GIO and GKeyFile, with RAII wrappers that
 * unref or free GLib results. read caps a file's size and kind through RegularFile before parse
 * loads the bytes into a key file and asks GIO whether they form an installed application entry.
 * installedEntry and launchInstalled resolve an id through installedInfo, then reread GIO's file
 * through read, so the same checks apply. A GAppInfoMonitor's change signal bumps a generation
 * counter that callers compare to see whether a listing is stale.
 */
#include "linux/GioDesktopEntries.h"

#include "linux/LinuxLog.h"
#include "platform/DesktopFileId.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace lv::platform {
namespace {

// Each deleter pairs a unique_ptr with the GLib call that releases that kind of object.
struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFreeDeleter {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_unref(file); }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

QString fromUtf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Takes a g_malloc'd string, converts it and frees it; null gives a null QString.
QString takeString(gchar* text)
{
    const GCharPtr owner(text);
    return fromUtf8(text);
}

// Frees the GError after copying its message; null gives "unknown error".
QString takeError(GError* error)
{
    QString message = error ? fromUtf8(error->message) : QStringLiteral("unknown error");
    if (error)
        g_error_free(error);
    return message;
}

// A themed icon yields all its names in GIO's order, and a file icon yields its local path. Any
// other icon kind yields an empty source.
IconSource iconSource(GIcon* icon)
{
    IconSource source;
    if (!icon)
        return source;
    if (G_IS_THEMED_ICON(icon)) {
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name)
            source.themeNames.append(fromUtf8(*name));
    } else if (G_IS_FILE_ICON(icon)) {
        // g_file_get_path gives a new string, null for a non-local file, which leaves the path
        // empty.
        source.filePath = takeString(g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon))));
    }
    return source;
}

// The translation of "Name" for `locale` (null: the session's languages), empty when there is none.
QString translatedName(GKeyFile* file, const QString& locale)
{
    // localeBytes must stay alive while localeName points into it.
    const QByteArray localeBytes = locale.toUtf8();
    const char* localeName = locale.isEmpty() ? nullptr : localeBytes.constData();
    const GCharPtr found(
        g_key_file_get_locale_for_key(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, localeName));
    // GLib names the locale actually matched and gives null when only the untranslated Name
    // exists. That returns empty here, where the string lookup below would fall back to the plain
    // Name.
    if (!found)
        return {};
    return takeString(
        g_key_file_get_locale_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, localeName, nullptr));
}

// Reads a regular file of at most maxFileSize bytes; none, with a log line, otherwise. A chosen entry
// may be a pipe or a device: RegularFile never waits on one.
std::optional<QByteArray> readEntryFile(const QString& path)
{
    RegularFile::Read read = RegularFile::read(path, GioDesktopEntries::maxFileSize);
    if (!read.bytes)
        qCWarning(lvLinux, "desktop entry not read: %s", qUtf8Printable(read.failure.message));
    return std::move(read.bytes);
}

// Built from GIO's own info, so the id is GIO's. localizedName stays empty when the session's
// translation equals the plain Name.
DesktopEntry describeInstalled(GDesktopAppInfo* info)
{
    GAppInfo* app = G_APP_INFO(info);
    DesktopEntry entry;
    entry.id = fromUtf8(g_app_info_get_id(app));
    entry.path = fromUtf8(g_desktop_app_info_get_filename(info));
    entry.name = takeString(g_desktop_app_info_get_string(info, G_KEY_FILE_DESKTOP_KEY_NAME));
    const QString shown = takeString(g_desktop_app_info_get_locale_string(info, G_KEY_FILE_DESKTOP_KEY_NAME));
    if (shown != entry.name)
        entry.localizedName = shown;
    entry.executable = fromUtf8(g_app_info_get_executable(app));
    entry.startupWMClass = fromUtf8(g_desktop_app_info_get_startup_wm_class(info));
    entry.icon = iconSource(g_app_info_get_icon(app));
    return entry;
}

void logOpened(GObject*, GAsyncResult* result, gpointer uri)
{
    // `uri` is the g_strdup'd copy made by openUrl; this callback owns it and frees it on return.
    const GCharPtr owner(static_cast<gchar*>(uri));
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri_finish(result, &error))
        qCWarning(lvLinux, "opening %s failed: %s", static_cast<const char*>(uri), qUtf8Printable(takeError(error)));
}

} // namespace

GioDesktopEntries::GioDesktopEntries()
{
    // The monitor reference is released in the destructor.
    GAppInfoMonitor* monitor = g_app_info_monitor_get();
    m_monitor = monitor;
    // The handler id lets the destructor disconnect before `this` dies; otherwise a later
    // "changed" would write to freed memory.
    m_handler = g_signal_connect(monitor, "changed", G_CALLBACK(onInstalledChanged), this);
}

GioDesktopEntries::~GioDesktopEntries()
{
    g_signal_handler_disconnect(m_monitor, m_handler);
    g_object_unref(m_monitor);
}

void GioDesktopEntries::onInstalledChanged(void*, void* self) { ++static_cast<GioDesktopEntries*>(self)->m_generation; }

std::optional<DesktopEntry> GioDesktopEntries::read(const QString& path, const QString& locale) const
{
    const std::optional<QByteArray> bytes = readEntryFile(path);
    if (!bytes)
        return std::nullopt;
    return parse(*bytes, path, locale);
}

std::optional<DesktopEntry> GioDesktopEntries::parse(const QByteArray& bytes, const QString& path,
                                                     const QString& locale)
{
    const KeyFilePtr file(g_key_file_new());
    GError* error = nullptr;
    // KEEP_TRANSLATIONS keeps every Name[...] key, so a locale other than the session's can be
    // found.
    if (!g_key_file_load_from_data(file.get(), bytes.constData(), gsize(bytes.size()), G_KEY_FILE_KEEP_TRANSLATIONS,
                                   &error)) {
        qCWarning(lvLinux, "desktop entry %s: %s", qUtf8Printable(path), qUtf8Printable(takeError(error)));
        return std::nullopt;
    }
    // GIO refuses what is no application entry, and entries whose program is not installed.
    const GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_keyfile(file.get()));
    if (!info)
        return std::nullopt;

    DesktopEntry entry;
    // A key file carries no id, so one is derived from the path.
    entry.id = desktopFileId(path);
    entry.path = path;
    entry.name =
        takeString(g_key_file_get_string(file.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr));
    entry.localizedName = translatedName(file.get(), locale);
    entry.executable = fromUtf8(g_app_info_get_executable(G_APP_INFO(info.get())));
    entry.startupWMClass = fromUtf8(g_desktop_app_info_get_startup_wm_class(info.get()));
    entry.icon = iconSource(g_app_info_get_icon(G_APP_INFO(info.get())));
    return entry;
}

std::vector<DesktopEntry> GioDesktopEntries::installed() const
{
    std::vector<DesktopEntry> entries;
    // The list holds a reference to each info; g_list_free_full drops them all. Non-desktop infos
    // are skipped.
    GList* all = g_app_info_get_all();
    for (GList* item = all; item; item = item->next) {
        if (G_IS_DESKTOP_APP_INFO(item->data))
            entries.push_back(describeInstalled(G_DESKTOP_APP_INFO(item->data)));
    }
    g_list_free_full(all, g_object_unref);
    return entries;
}

QString GioDesktopEntries::desktopFileId(const QString& path)
{
    // Making the path absolute and clean lets "apps/../applications/x.desktop" match a folder
    // prefix. Outside every folder, the bare file name is the id.
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return desktopFileIdIn(file, applicationFolders()).value_or(QFileInfo(file).fileName());
}

QStringList GioDesktopEntries::applicationFolders()
{
    // The user's folder comes first, so its entries are matched before system ones of the same id.
    QStringList dataFolders{fromUtf8(g_get_user_data_dir())};
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        dataFolders.append(fromUtf8(*dir));
    QStringList folders;
    for (const QString& folder : dataFolders) {
        if (!folder.isEmpty())
            folders.append(QDir::cleanPath(folder) + QStringLiteral("/applications"));
    }
    return folders;
}

namespace {

// GIO's installed application of the id. GIO would also take a path for an id: only a file name is
// passed on.
GDesktopAppInfo* installedInfo(const QString& desktopFileId)
{
    // "../x.desktop" and "sub/x.desktop" are refused by the '/' test, ".x.desktop" by the '.'
    // test, and "x" by the suffix test.
    if (!desktopFileId.endsWith(QStringLiteral(".desktop")) || desktopFileId.contains(QLatin1Char('/'))
        || desktopFileId.startsWith(QLatin1Char('.')))
        return nullptr;
    return g_desktop_app_info_new(desktopFileId.toUtf8().constData());
}

} // namespace

std::optional<DesktopEntry> GioDesktopEntries::installedEntry(const QString& desktopFileId, const QString& locale) const
{
    const GObjectPtr<GDesktopAppInfo> info(installedInfo(desktopFileId));
    if (!info)
        return std::nullopt;
    // The id asked for replaces the one derived from GIO's path.
    std::optional<DesktopEntry> entry = read(fromUtf8(g_desktop_app_info_get_filename(info.get())), locale);
    if (entry)
        entry->id = desktopFileId;
    return entry;
}

IconSource GioDesktopEntries::iconForFile(const QString& path) const
{
    // An entry file gives its own Icon key. Other files, and entries that cannot be read, get
    // GIO's standard::icon attribute.
    if (path.endsWith(QStringLiteral(".desktop"))) {
        if (const std::optional<DesktopEntry> entry = read(path, {}))
            return entry->icon;
    }
    const GObjectPtr<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    GError* error = nullptr;
    const GObjectPtr<GFileInfo> info(
        g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, &error));
    if (!info) {
        qCDebug(lvLinux, "no icon for %s: %s", qUtf8Printable(path), qUtf8Printable(takeError(error)));
        return {};
    }
    return iconSource(g_file_info_get_icon(info.get()));
}

bool GioDesktopEntries::launchInstalled(const QString& desktopFileId) const
{
    const GObjectPtr<GDesktopAppInfo> info(installedInfo(desktopFileId));
    // Read through the size check first.
    if (!info || !read(fromUtf8(g_desktop_app_info_get_filename(info.get())), {})) {
        qCWarning(lvLinux, "launching %s: no application of that id is installed", qUtf8Printable(desktopFileId));
        return false;
    }
    const GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
    GError* error = nullptr;
    if (!g_app_info_launch(G_APP_INFO(info.get()), nullptr, context.get(), &error)) {
        qCWarning(lvLinux, "launching %s failed: %s", qUtf8Printable(desktopFileId), qUtf8Printable(takeError(error)));
        return false;
    }
    return true;
}

bool GioDesktopEntries::openUrl(const QUrl& url) const
{
    // A URL without a scheme, such as "example.org", is refused before GIO sees it.
    if (!url.isValid() || url.scheme().isEmpty()) {
        qCWarning(lvLinux, "not opened: \"%s\" is no address", qUtf8Printable(url.toString()));
        return false;
    }
    // A copy on the GLib heap outlives the temporary QByteArray until logOpened frees it. true
    // means only that the open was started; failure is logged later.
    gchar* uri = g_strdup(url.toString(QUrl::FullyEncoded).toUtf8().constData());
    g_app_info_launch_default_for_uri_async(uri, nullptr, nullptr, logOpened, uri);
    return true;
}

} // namespace lv::platform
