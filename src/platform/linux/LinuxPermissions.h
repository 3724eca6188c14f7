#pragma once

#include "platform/Permissions.h"

#include <QString>
#include <QUrl>

namespace lv::platform {

class Workspace;

// Event posting goes through the uinput node; the help page is the installed device-access page,
// opened with the desktop's default application.
class LinuxPermissions final : public Permissions {
public:
    LinuxPermissions(Workspace& workspace, QUrl helpPage, QString uinputPath = QStringLiteral("/dev/uinput"));

    bool canPostEvents() const override;
    bool openAccessHelp(AccessTopic topic) override;

    // The page with the section anchor of the topic.
    static QUrl helpUrl(const QUrl& helpPage, AccessTopic topic);

private:
    Workspace& m_workspace;
    QUrl m_helpPage;
    QString m_uinputPath;
};

} // namespace lv::platform
