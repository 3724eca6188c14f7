#pragma once

#include "platform/Permissions.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace lv::platform {

class Workspace;

// Event posting goes through the uinput node; the tablets' access is what the HID backend found when
// it last tried their nodes; the help page is the installed device-access page, opened with the
// desktop's default application.
class LinuxPermissions final : public Permissions {
public:
    // `tabletAccess` asks the HID backend (any thread).
    LinuxPermissions(Workspace& workspace, QUrl helpPage, std::function<TabletAccess()> tabletAccess,
                     QString uinputPath = QStringLiteral("/dev/uinput"));

    bool canPostEvents() const override;
    TabletAccess tabletAccess() const override;
    bool openAccessHelp(AccessTopic topic) override;

    // The page with the section anchor of the topic.
    static QUrl helpUrl(const QUrl& helpPage, AccessTopic topic);

private:
    Workspace& m_workspace;
    QUrl m_helpPage;
    std::function<TabletAccess()> m_tabletAccess;
    QString m_uinputPath;
};

} // namespace lv::platform
