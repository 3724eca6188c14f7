#pragma once

#include "platform/Workspace.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

// Questions about this application, about other applications given the path of their desktop entry,
// and about the running ones. An application's bundle identifier is its desktop-file id.
class LVAppInfo {
public:
    // The keys of an information dictionary.
    static const QString bundleIdentifierKey;
    static const QString bundleNameKey;
    static const QString bundleExecutableKey;

    static QString appName();
    static QString appVersion();
    static QString appBuild();
    // This application's desktop-file id, "com.lorvan.Tablet.desktop".
    static QString appBundleIdentifier();

    // The entry at the path as an information dictionary: "CFBundleIdentifier" (the desktop-file id),
    // "CFBundleName" (the untranslated Name, when there is one) and "CFBundleExecutable" (the program,
    // when there is one). None when the path holds no application entry.
    static std::optional<QVariantMap> infoDictWithAppPath(const QString& path);
    static std::optional<QString> bundleIDWithInfoDict(const QVariantMap& infoDict);
    static std::optional<QString> bundleIDWithPath(const QString& path);
    // The first that is there: Name translated for the interface language (the application's; without
    // one, the session's languages), Name, the file name of the program. None when the path holds no
    // application entry.
    static std::optional<QString> nameWithPath(const QString& path);
    // The same for an entry at hand.
    static std::optional<QString> nameOfEntry(const lv::platform::DesktopEntry& entry);
    // The application installed under the desktop-file id, Name translated for the interface language;
    // none when it is not installed.
    static std::optional<lv::platform::DesktopEntry> installedApplication(const QString& desktopFileId);
    static lv::platform::IconSource iconWithPath(const QString& path);

    static std::vector<lv::platform::RunningApplication> runningApplications();
    static std::optional<lv::platform::RunningApplication> frontmostApplication();

    // The desktop locale ("zh_CN") for an interface language code ("zh-Hans"); empty for none.
    static QString desktopLocaleForLanguage(const QString& language);
};
