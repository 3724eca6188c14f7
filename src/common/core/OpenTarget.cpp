/*
 * Turns a settings-file appPath into an OpenTarget. A strict http or https address with a host is
 * tried first. Otherwise a desktop-file id is taken, either given bare or found for an entry path
 * by the workspace service, and looked up among installed applications. A failure at any step
 * resolves to none.
 */
#include "common/core/OpenTarget.h"

#include "common/core/LVAppInfo.h"
#include "platform/Services.h"

using lv::platform::Services;

namespace {

constexpr QLatin1String kEntrySuffix(".desktop");

std::optional<QUrl> webAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// A bare desktop-file id, or the id of an entry path inside the applications folders.
std::optional<QString> installedIdOf(const QString& appPath)
{
    if (!appPath.endsWith(kEntrySuffix, Qt::CaseInsensitive))
        return std::nullopt;
    if (!appPath.contains(QLatin1Char('/')))
        return appPath;
    return Services::workspace().installedApplicationId(appPath);
}

} // namespace

std::optional<OpenTarget> OpenTarget::resolve(const QString& appPath)
{
    if (const std::optional<QUrl> address = webAddress(appPath))
        return OpenTarget{{}, *address, address->host()};
    const std::optional<QString> id = installedIdOf(appPath);
    if (!id)
        return std::nullopt;
    const std::optional<lv::platform::DesktopEntry> entry = LVAppInfo::installedApplication(*id);
    if (!entry)
        return std::nullopt;
    return OpenTarget{*id, {}, LVAppInfo::nameOfEntry(*entry).value_or(*id)};
}
