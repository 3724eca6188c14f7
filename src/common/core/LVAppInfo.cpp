/*
 * Answers questions about this application and about other installed or running applications by
 * asking the platform workspace from Services. Entry lookups pass the locale derived from the
 * current interface language, which is empty while no language is set. infoDictWithAppPath and
 * nameWithPath both start from entryAt, and the bundle-ID lookups go through the dictionary, so
 * all path lookups share the same handling of an empty path and a missing entry.
 */
#include "common/core/LVAppInfo.h"

#include "common/core/LVLanguageHandler.h"
#include "platform/Services.h"

#include <QFileInfo>
#include <QLocale>

using lv::platform::Services;

const QString LVAppInfo::bundleIdentifierKey = QStringLiteral("CFBundleIdentifier");
const QString LVAppInfo::bundleNameKey = QStringLiteral("CFBundleName");
const QString LVAppInfo::bundleExecutableKey = QStringLiteral("CFBundleExecutable");

namespace {

QString interfaceLocale() { return LVAppInfo::desktopLocaleForLanguage(LVLanguageHandler::applicationLanguage()); }

std::optional<lv::platform::DesktopEntry> entryAt(const QString& path)
{
    // An empty path gives none without asking the workspace.
    if (path.isEmpty())
        return std::nullopt;
    return Services::workspace().desktopEntry(path, interfaceLocale());
}

} // namespace

QString LVAppInfo::appName() { return QStringLiteral("Lorvan Tablet"); }

QString LVAppInfo::appVersion() { return QStringLiteral(LORVAN_VERSION); }

// There is no build number apart from the version.
QString LVAppInfo::appBuild() { return QStringLiteral(LORVAN_VERSION); }

QString LVAppInfo::appBundleIdentifier() { return QStringLiteral(LORVAN_APP_ID ".desktop"); }

std::optional<QVariantMap> LVAppInfo::infoDictWithAppPath(const QString& path)
{
    const std::optional<lv::platform::DesktopEntry> entry = entryAt(path);
    if (!entry)
        return std::nullopt;
    // The identifier key is always set. Name and program are added only when the entry has them,
    // so readers must expect them to be missing.
    QVariantMap info{{bundleIdentifierKey, entry->id}};
    if (!entry->name.isEmpty())
        info.insert(bundleNameKey, entry->name);
    if (!entry->executable.isEmpty())
        info.insert(bundleExecutableKey, QFileInfo(entry->executable).fileName());
    return info;
}

std::optional<QString> LVAppInfo::bundleIDWithInfoDict(const QVariantMap& infoDict)
{
    const QVariant id = infoDict.value(bundleIdentifierKey);
    // Only a value that is a string counts; a number or byte array under the key gives none rather
    // than a conversion.
    if (id.typeId() != QMetaType::QString)
        return std::nullopt;
    return id.toString();
}

std::optional<QString> LVAppInfo::bundleIDWithPath(const QString& path)
{
    const std::optional<QVariantMap> info = infoDictWithAppPath(path);
    return info ? bundleIDWithInfoDict(*info) : std::nullopt;
}

std::optional<QString> LVAppInfo::nameWithPath(const QString& path)
{
    const std::optional<lv::platform::DesktopEntry> entry = entryAt(path);
    return entry ? nameOfEntry(*entry) : std::nullopt;
}

std::optional<QString> LVAppInfo::nameOfEntry(const lv::platform::DesktopEntry& entry)
{
    if (!entry.localizedName.isEmpty())
        return entry.localizedName;
    if (!entry.name.isEmpty())
        return entry.name;
    const QString program = QFileInfo(entry.executable).fileName();
    if (!program.isEmpty())
        return program;
    return std::nullopt;
}

std::optional<lv::platform::DesktopEntry> LVAppInfo::installedApplication(const QString& desktopFileId)
{
    return Services::workspace().installedApplication(desktopFileId, interfaceLocale());
}

lv::platform::IconSource LVAppInfo::iconWithPath(const QString& path)
{
    // An empty path gives an empty icon source without asking the workspace.
    return path.isEmpty() ? lv::platform::IconSource{} : Services::workspace().iconForFile(path);
}

std::vector<lv::platform::RunningApplication> LVAppInfo::runningApplications()
{
    return Services::workspace().runningApplications();
}

std::optional<lv::platform::RunningApplication> LVAppInfo::frontmostApplication()
{
    return Services::workspace().frontmostApplication();
}

QString LVAppInfo::desktopLocaleForLanguage(const QString& language)
{
    if (language.isEmpty())
        return {};
    // QLocale reads the language folder codes ("zh-Hans", "pt-BR") and gives their POSIX names
    // ("zh_CN", "pt_BR"); desktop entries are translated under those.
    const QLocale locale(language);
    // A code QLocale does not recognise resolves to the C locale, which is answered with empty
    // text rather than "C".
    if (locale.language() == QLocale::C)
        return {};
    return locale.name();
}
