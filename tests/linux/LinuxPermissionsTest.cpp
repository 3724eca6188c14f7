/*
 * Checks LinuxPermissions over a fake workspace. Whether events can be posted follows write access
 * to a device node, checked at each call. Help opens one page with a fragment for each access
 * topic. Tablet access is whatever the given callback returns at the time it is asked, or a
 * default value when no callback is given.
 */
#include "linux/LinuxPermissions.h"
#include "platform/fake/FakeWorkspace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

using lv::platform::AccessTopic;
using lv::platform::DeviceAccess;
using lv::platform::TabletAccess;
using lv::platform::LinuxPermissions;

TEST(LinuxPermissionsTest, EventPostingFollowsWriteAccessToTheNode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString node = dir.filePath(QStringLiteral("uinput"));
    lv::platform::FakeWorkspace workspace;
    // The node path is the last argument, and nothing exists there yet; the file is created after
    // construction, so the check must happen at each call.
    const LinuxPermissions permissions(workspace, QUrl(), {}, node);
    EXPECT_FALSE(permissions.canPostEvents()) << "no node";
    QFile file(node);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(permissions.canPostEvents());
    // Root can write a file whatever its mode bits, so the read-only case only holds when the test
    // runs as another user.
    if (::geteuid() != 0) {
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner));
        EXPECT_FALSE(permissions.canPostEvents()) << "read-only node";
    }
}

TEST(LinuxPermissionsTest, HelpOpensThePageAtTheTopicsSection)
{
    lv::platform::FakeWorkspace workspace;
    const QUrl page = QUrl::fromLocalFile(QStringLiteral("/usr/share/lorvan-tablet/help/device-access.html"));
    LinuxPermissions permissions(workspace, page, {});
    EXPECT_TRUE(permissions.openAccessHelp(AccessTopic::EventPosting));
    EXPECT_TRUE(permissions.openAccessHelp(AccessTopic::DeviceAccess));
    // Each call records one opened address in the fake workspace, in order.
    ASSERT_EQ(workspace.opened().size(), 2);
    EXPECT_EQ(workspace.opened()[0].toString(),
              QStringLiteral("file:///usr/share/lorvan-tablet/help/device-access.html#event-posting"));
    EXPECT_EQ(workspace.opened()[1].fragment(), QStringLiteral("device-access"));
}

TEST(LinuxPermissionsTest, TabletAccessIsWhatTheHidBackendLastFound)
{
    lv::platform::FakeWorkspace workspace;
    const TabletAccess blocked{DeviceAccess::PresentButNotAccessible, {QStringLiteral("/dev/hidraw3")}};
    TabletAccess found = blocked;
    // The callback captures `found` by reference, so changing `found` later changes what
    // tabletAccess gives.
    const LinuxPermissions permissions(workspace, QUrl(), [&] { return found; });
    EXPECT_EQ(permissions.tabletAccess(), blocked);
    found = {DeviceAccess::Accessible, {}};
    EXPECT_EQ(permissions.tabletAccess().access, DeviceAccess::Accessible);
    EXPECT_EQ(LinuxPermissions(workspace, QUrl(), {}).tabletAccess(), TabletAccess{}) << "no backend to ask";
}

} // namespace
