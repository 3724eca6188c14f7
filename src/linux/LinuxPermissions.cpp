/*
 * Answers the platform's permission questions and opens help through the workspace. Posting counts
 * as allowed when the uinput path can be written by this process. Tablet access comes from the HID
 * backend's callback. Help opens the installed page at the topic's section anchor.
 */
#include "linux/LinuxPermissions.h"

#include "linux/LinuxLog.h"
#include "platform/Workspace.h"

#include <QFile>

#include <unistd.h>

namespace lv::platform {

LinuxPermissions::LinuxPermissions(Workspace& workspace, QUrl helpPage, std::function<TabletAccess()> tabletAccess,
                                   QString uinputPath)
    : m_workspace(workspace)
    , m_helpPage(std::move(helpPage))
    , m_tabletAccess(std::move(tabletAccess))
    , m_uinputPath(std::move(uinputPath))
{
}

bool LinuxPermissions::canPostEvents() const
{
    // access() checks against the process's real user and group ids; a missing node and a node
    // without write rights both give false.
    return ::access(QFile::encodeName(m_uinputPath).constData(), W_OK) == 0;
}

// Without a callback, the answer is a default-constructed TabletAccess.
TabletAccess LinuxPermissions::tabletAccess() const { return m_tabletAccess ? m_tabletAccess() : TabletAccess{}; }

QUrl LinuxPermissions::helpUrl(const QUrl& helpPage, AccessTopic topic)
{
    QUrl url = helpPage;
    url.setFragment(topic == AccessTopic::EventPosting ? QStringLiteral("event-posting")
                                                       : QStringLiteral("device-access"));
    return url;
}

bool LinuxPermissions::openAccessHelp(AccessTopic topic)
{
    const QUrl url = helpUrl(m_helpPage, topic);
    // A failure is only logged here; the caller learns of it through the false result.
    if (!m_workspace.openUrl(url)) {
        qCWarning(lvLinux, "could not open the permission help page %s", qPrintable(url.toString()));
        return false;
    }
    return true;
}

} // namespace lv::platform
