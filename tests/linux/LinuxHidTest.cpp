/*
 * Tests the Linux HID backend over a fake hidraw system on a real Qt main loop: opening matching
 * tablet nodes, grabbing their event nodes for exclusive use, reacting to udev events, passing
 * reports and removals to an observer, and writing output reports. FakeHidrawSystem keeps plugged
 * nodes, access rights, grab errors and held handles in maps the test edits. openNode hands out
 * one end of a socket pair, so the test sends reports from the other end and reads back what the
 * backend writes. udev events reach the backend only when the test calls tell(), so each step's
 * effect is checked before the next. The last test runs over the real udev system with ids that no
 * device carries.
 */
#include "linux/LinuxHid.h"
#include "linux/HidrawSystem.h"
#include "linux/QtScheduler.h"
#include "linux/UdevHidrawSystem.h"
#include "support/HidEventLog.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/socket.h>
#include <unistd.h>

namespace lv::platform {
namespace {

using lv::test::HidEventLog;
using lv::test::RecordedMessages;
using Kind = HidNodeEvent::Kind;
using Action = HidNodeEvent::Action;

// qWaitFor returns as soon as its condition holds, so the long limit costs time only when a test
// fails.
constexpr int kGenerousWaitMs = 30000;
const QString kVendorNode = QStringLiteral("/dev/hidraw3");
const QString kPenEvents = QStringLiteral("/dev/input/event7");
const QString kKeyEvents = QStringLiteral("/dev/input/event8");
// The ids handed to setMatching, and carried by every interface that kt202() builds.
constexpr HidMatch kKT202{65520, 514};

HidInterfaceInfo kt202(const QString& node)
{
    return {.path = node,
            .vendorId = kKT202.vendorId,
            .productId = kKT202.productId,
            .product = QStringLiteral("KT202"),
            .primaryUsagePage = 0xFF0A,
            .usagePairs = {{0xFF0A, 0x01}},
            .transport = HidTransport::Usb};
}

// Plugged nodes, their access and their event nodes as the test sets them; udev's events are told
// when the test says. An opened node is one end of a socket pair; the test plays the tablet on the
// other end.
class FakeHidrawSystem final : public HidrawSystem {
public:
    // Closes only the test's ends still listed, and closePeer removes its entry first, so no end
    // is closed twice. The backend's ends are not closed here.
    ~FakeHidrawSystem() override
    {
        for (const auto& [node, peer] : m_peers)
            ::close(peer);
    }

    bool prepare() override { return true; }
    bool watch(std::function<void(const HidNodeEvent&)> onEvent) override
    {
        m_onEvent = std::move(onEvent);
        return true;
    }
    // Lists only plugged nodes whose vendor and product pair appears in `matching`, in the map's
    // order of node paths.
    std::vector<HidInterfaceInfo> listedInterfaces(const std::vector<HidMatch>& matching) override
    {
        std::vector<HidInterfaceInfo> listed;
        for (const auto& [node, plugged] : m_plugged) {
            if (std::find(matching.begin(), matching.end(), HidMatch{plugged.info.vendorId, plugged.info.productId})
                != matching.end())
                listed.push_back(plugged.info);
        }
        return listed;
    }
    // Failures come back as negative errno values: -ENOENT for an unplugged node, -EACCES for one
    // without access.
    int openNode(const QString& node) override
    {
        const auto plugged = m_plugged.find(node);
        if (plugged == m_plugged.end())
            return -ENOENT;
        if (!plugged->second.accessible)
            return -EACCES;
        int fds[2];
        // SOCK_SEQPACKET keeps each send as one message, so each report the test sends is read as
        // exactly one report. The backend's end is made non-blocking below.
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
            std::abort();
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        m_peers[node] = fds[1];
        return fds[0];
    }
    QStringList eventNodesOf(const QString& node) override
    {
        const auto plugged = m_plugged.find(node);
        return plugged == m_plugged.end() ? QStringList() : plugged->second.eventNodes;
    }
    // Counts every attempt, failed ones too. A set error comes back negated; otherwise a new
    // handle, counting up from 100 and never reused, records the node as held.
    int grabEventNode(const QString& node) override
    {
        ++grabTries;
        if (const auto error = m_grabErrors.find(node); error != m_grabErrors.end())
            return -error->second;
        const int handle = m_nextHandle++;
        m_held[handle] = node;
        return handle;
    }
    void releaseEventNode(int handle) override { m_held.erase(handle); }
    std::optional<QString> usbDeviceNodeOf(const QString&) override { return std::nullopt; }

    // Plugging a path again replaces its earlier entry, access and event nodes included.
    void plug(HidInterfaceInfo info, QStringList eventNodes, bool accessible)
    {
        const QString node = info.path;
        m_plugged[node] = {std::move(info), std::move(eventNodes), accessible};
    }
    void setAccessible(const QString& node, bool accessible) { m_plugged.at(node).accessible = accessible; }
    void setGrabError(const QString& eventNode, int error) { m_grabErrors[eventNode] = error; }
    void clearGrabError(const QString& eventNode) { m_grabErrors.erase(eventNode); }
    // Calls the backend's callback from watch() at once, on the test's thread, so its effects can
    // be checked on the next line.
    void tell(Kind kind, Action action, const QString& node) { m_onEvent({kind, action, node}); }
    // The tablet's end of an opened node.
    int peer(const QString& node) const { return m_peers.at(node); }
    // The tablet goes away without udev saying so yet.
    void closePeer(const QString& node) { ::close(m_peers.extract(node).mapped()); }
    // Event nodes grabbed and not yet released, whatever their handles.
    std::set<QString> heldNodes() const
    {
        std::set<QString> nodes;
        for (const auto& [handle, node] : m_held)
            nodes.insert(node);
        return nodes;
    }

    // Left public so tests can count grab attempts, such as one at start plus one per event.
    int grabTries = 0;

private:
    struct Plugged {
        HidInterfaceInfo info;
        QStringList eventNodes;
        bool accessible = true;
    };
    std::function<void(const HidNodeEvent&)> m_onEvent;
    std::map<QString, Plugged> m_plugged;
    std::map<QString, int> m_peers;
    std::map<QString, int> m_grabErrors;
    std::map<int, QString> m_held;
    int m_nextHandle = 100;
};

// The backend over the fake system, on the real main loop.
class LinuxHidTest : public testing::Test {
protected:
    // The backend owns the system, so `fake` stays valid exactly as long as `hid` does.
    LinuxHidTest()
    {
        auto system = std::make_unique<FakeHidrawSystem>();
        fake = system.get();
        hid = std::make_unique<LinuxHid>(scheduler.mainQueue(), std::move(system));
        // Matching is set before open(), so the first listing already finds the tablet.
        hid->setMatching({kKT202});
    }

    void start(bool exclusive = true)
    {
        ASSERT_EQ(hid->open(exclusive), HidStatus::Success);
        hid->start(&observer);
    }

    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kGenerousWaitMs); }

    // Gives the main loop a turn after what is ready now.
    void settle()
    {
        bool reached = false;
        scheduler.mainQueue().async([&] { reached = true; });
        ASSERT_TRUE(waitFor([&] { return reached; }));
    }

    void sendReport(const QString& node, const QByteArray& report)
    {
        // MSG_NOSIGNAL turns a send to a closed end into an error rather than a SIGPIPE. The whole
        // report must go out in one send.
        ASSERT_EQ(::send(fake->peer(node), report.constData(), std::size_t(report.size()), MSG_NOSIGNAL),
                  report.size());
    }

    // Declared first, so it is destroyed after `hid`, which was built on its main queue.
    QtScheduler scheduler;
    FakeHidrawSystem* fake = nullptr;
    std::unique_ptr<LinuxHid> hid;
    HidEventLog observer;
};

TEST_F(LinuxHidTest, ATabletGrantedAccessWhileRunningIsOpenedAndHeldWhenUdevSaysSo)
{
    fake->plug(kt202(kVendorNode), {kPenEvents, kKeyEvents}, false);
    fake->setGrabError(kPenEvents, EACCES);
    fake->setGrabError(kKeyEvents, EACCES);
    const RecordedMessages warnings(QtWarningMsg);
    // The node is inaccessible, so no arrival is told, and one warning names it.
    start();
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(hid->tabletAccess(), (TabletAccess{DeviceAccess::PresentButNotAccessible, {kVendorNode}}));
    EXPECT_EQ(warnings.linesWith(kVendorNode).size(), 1);

    // The rule is installed, but its change has not reached this node yet.
    fake->tell(Kind::Hidraw, Action::Present, kVendorNode);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(warnings.linesWith(kVendorNode).size(), 1) << "warned again";

    fake->setAccessible(kVendorNode, true);
    fake->tell(Kind::Hidraw, Action::Present, kVendorNode);
    EXPECT_EQ(observer.events, QStringList{"arrived 1 /dev/hidraw3"});
    // Once the node is open, the access report lists the event nodes whose grabs failed with
    // EACCES, instead of the hidraw node.
    EXPECT_EQ(hid->tabletAccess(), (TabletAccess{DeviceAccess::PresentButNotAccessible, {kPenEvents, kKeyEvents}}));
    fake->tell(Kind::EventNode, Action::Present, kKeyEvents);
    // The retry on the key node's Present fails again, yet each event node has still been warned
    // about only once.
    EXPECT_EQ(warnings.linesWith(kPenEvents).size(), 1);
    EXPECT_EQ(warnings.linesWith(kKeyEvents).size(), 1);

    fake->clearGrabError(kPenEvents);
    fake->clearGrabError(kKeyEvents);
    // A single Present now grabs both event nodes, the pen node and the key node left over from
    // before.
    fake->tell(Kind::EventNode, Action::Present, kPenEvents);
    EXPECT_EQ(fake->heldNodes(), (std::set<QString>{kPenEvents, kKeyEvents}));
    EXPECT_EQ(hid->tabletAccess(), (TabletAccess{DeviceAccess::Accessible, {}}));

    // The report comes back as "report", the interface id 1 and its bytes in hex.
    sendReport(kVendorNode, QByteArray::fromHex("02a0e803d0070010"));
    ASSERT_TRUE(waitFor([&] { return observer.events.size() == 2; }));
    EXPECT_EQ(observer.events.back(), "report 1 02a0e803d0070010");
}

TEST_F(LinuxHidTest, AnEventNodeThatCannotBeHeldIsWarnedAboutOnceAndItsHoldLoggedWhenItWorks)
{
    fake->plug(kt202(kVendorNode), {kPenEvents}, true);
    fake->setGrabError(kPenEvents, EBUSY);
    const RecordedMessages warnings(QtWarningMsg);
    start();
    for (int i = 0; i < 3; ++i)
        fake->tell(Kind::EventNode, Action::Present, kPenEvents);
    // One attempt at start plus one for each of the three Present events makes 4, with still one
    // warning.
    EXPECT_EQ(fake->grabTries, 4);
    EXPECT_EQ(warnings.linesWith(kPenEvents).size(), 1);
    // Held by someone else: the right is there, so the permission page has nothing to say.
    EXPECT_EQ(hid->tabletAccess(), (TabletAccess{DeviceAccess::Accessible, {}}));

    const RecordedMessages infos(QtInfoMsg);
    fake->clearGrabError(kPenEvents);
    fake->tell(Kind::EventNode, Action::Present, kPenEvents);
    fake->tell(Kind::Hidraw, Action::Present, kVendorNode);
    // The successful grab is logged once at info level. The hidraw Present for a node already open
    // does not open it again.
    EXPECT_EQ(infos.linesWith(kPenEvents).size(), 1);
    EXPECT_EQ(fake->heldNodes(), std::set<QString>{kPenEvents});
    EXPECT_EQ(observer.events, QStringList{"arrived 1 /dev/hidraw3"}) << "opened twice";
}

TEST_F(LinuxHidTest, ReportsStopAtTheRemovalEvenWhenMoreWereWaiting)
{
    fake->plug(kt202(kVendorNode), {kPenEvents}, true);
    start();
    sendReport(kVendorNode, QByteArray::fromHex("0201"));
    sendReport(kVendorNode, QByteArray::fromHex("0202"));
    ASSERT_TRUE(waitFor([&] { return observer.events.size() == 3; }));

    // 0203 is waiting on the socket when the removal is told, so it must never reach the observer.
    sendReport(kVendorNode, QByteArray::fromHex("0203"));
    fake->tell(Kind::Hidraw, Action::Removed, kVendorNode);
    settle();
    EXPECT_EQ(observer.events, (QStringList{"arrived 1 /dev/hidraw3", "report 1 0201", "report 1 0202", "removed 1"}));
    // After the removal, interface 1 is gone, its grabs are released and the access report is back
    // to its default.
    EXPECT_EQ(hid->setOutputReport(1, 0, QByteArray::fromHex("0201")), HidStatus::NoDevice);
    EXPECT_TRUE(fake->heldNodes().empty());
    EXPECT_EQ(hid->tabletAccess(), TabletAccess{});
}

TEST_F(LinuxHidTest, AStoppedObserverIsToldNothingMore)
{
    fake->plug(kt202(kVendorNode), {kPenEvents}, true);
    start();
    ASSERT_TRUE(waitFor([&] { return observer.events.size() == 1; }));

    // After stop(), nothing reaches the observer: neither the report, nor the removal, nor the
    // arrival of the re-plugged node.
    hid->stop(&observer);
    sendReport(kVendorNode, QByteArray::fromHex("0201"));
    settle();
    fake->tell(Kind::Hidraw, Action::Removed, kVendorNode);
    fake->plug(kt202(kVendorNode), {kPenEvents}, true);
    fake->tell(Kind::Hidraw, Action::Present, kVendorNode);
    settle();
    EXPECT_EQ(observer.events, QStringList{"arrived 1 /dev/hidraw3"});
}

TEST_F(LinuxHidTest, AFailedReadEndsTheInterfaceWithOneRemoval)
{
    fake->plug(kt202(kVendorNode), {kPenEvents}, true);
    const RecordedMessages warnings(QtWarningMsg);
    start();
    sendReport(kVendorNode, QByteArray::fromHex("0201"));
    // Closing the tablet's end makes the backend's read fail, which alone must end the interface
    // with a removal.
    fake->closePeer(kVendorNode);
    ASSERT_TRUE(waitFor([&] { return observer.events.size() == 3; }));
    // udev's removal comes after the backend has let go.
    fake->tell(Kind::Hidraw, Action::Removed, kVendorNode);
    settle();
    EXPECT_EQ(observer.events, (QStringList{"arrived 1 /dev/hidraw3", "report 1 0201", "removed 1"}));
    EXPECT_EQ(warnings.linesWith(QStringLiteral("reading /dev/hidraw3 stopped")).size(), 1);
    EXPECT_TRUE(fake->heldNodes().empty());
}

TEST_F(LinuxHidTest, OutputReportsReachTheNodeWithTheReportIdInByteZero)
{
    fake->plug(kt202(kVendorNode), {kPenEvents}, true);
    // Without exclusive use, no event node is grabbed at all.
    start(false);
    EXPECT_EQ(fake->grabTries, 0) << "held without exclusive use";
    struct Case {
        std::uint8_t reportId;
        QByteArray data;
        QByteArray written;
    };
    // Report id 0 sends the data unchanged. A non-zero id overwrites byte zero: 00 becomes 06 and
    // the rest stays.
    const Case cases[] = {
        {0, QByteArray::fromHex("fd89ffff0001"), QByteArray::fromHex("fd89ffff0001")},
        {6, QByteArray::fromHex("0001000002010301"), QByteArray::fromHex("0601000002010301")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hid->setOutputReport(1, c.reportId, c.data), HidStatus::Success);
        char buffer[64];
        // setOutputReport writes before it returns, so a non-blocking read finds the bytes. A
        // failed read (n < 0) compares as empty.
        const ssize_t n = ::recv(fake->peer(kVendorNode), buffer, sizeof buffer, MSG_DONTWAIT);
        EXPECT_EQ(QByteArray(buffer, qsizetype(std::max<ssize_t>(n, 0))), c.written);
    }
    // Only interface 1 was opened, so id 2 has no device.
    EXPECT_EQ(hid->setOutputReport(2, 0, QByteArray::fromHex("fd")), HidStatus::NoDevice) << "unknown interface";
}

TEST(LinuxHid, StartsCleanlyWithNoTabletPresent)
{
    QtScheduler scheduler;
    // Runs over the real udev system, so it relies on no device carrying the ids below.
    LinuxHid hid(scheduler.mainQueue(), std::make_unique<UdevHidrawSystem>());
    // No device carries these ids.
    hid.setMatching({{0xFFF0, 0xFFFE}});
    HidEventLog observer;
    ASSERT_EQ(hid.open(true), HidStatus::Success);
    hid.start(&observer);
    // No arrival, no access to report, and every request to interface 1 answers NoDevice.
    EXPECT_TRUE(observer.events.isEmpty());
    EXPECT_EQ(hid.tabletAccess(), TabletAccess{});
    EXPECT_EQ(hid.setOutputReport(1, 0, QByteArray(8, '\0')), HidStatus::NoDevice);
    std::uint8_t buffer[4] = {};
    EXPECT_EQ(hid.usbControlRequest(1, {0x80, 6, 0x03FF, 0x0409}, buffer, 4), HidStatus::NoDevice);
}

} // namespace
} // namespace lv::platform
