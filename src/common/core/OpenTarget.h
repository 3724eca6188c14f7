#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What an open function may open. Its `appPath` comes from a settings file, which may come from
// anywhere (an imported file, one edited by hand), so it is taken only when it names something the
// user has installed or a web address: an installed application (a desktop-file id, or the path of an
// entry inside the applications folders, which stands for its id) or an http or https address.
// Anything else, a file, a folder, a desktop entry elsewhere or another kind of address, opens nothing.
class OpenTarget {
public:
    // None when `appPath` names no installed application and no web address.
    static std::optional<OpenTarget> resolve(const QString& appPath);

    // The installed application's desktop-file id; empty for a web address.
    QString applicationId;
    // The web address; empty for an application.
    QUrl address;
    // What the user is shown for it: the application's own name as LVAppInfo gives it (else its
    // desktop-file id), or the address's host.
    QString shownName;
};
