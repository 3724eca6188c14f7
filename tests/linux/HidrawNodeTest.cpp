#include "linux/HidrawNode.h"
#include "platform/Hid.h"
#include "support/RecordedMessages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stop_token>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace lv::platform {
namespace {

using lv::test::RecordedMessages;

// Far beyond any honest wait; reaching it means something was lost.
constexpr int kGenerousNodeWaitMs = 30000;

bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, kGenerousNodeWaitMs); }

// A socket pair keeps report boundaries as a hidraw node does: the node's end does not block, the
// peer's end (the tablet) does.
struct NodePair {
    int node = -1;
    int peer = -1;
};

NodePair nodePair()
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
        std::abort();
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return {fds[0], fds[1]};
}

void send(int fd, const QByteArray& report)
{
    ASSERT_EQ(::send(fd, report.constData(), std::size_t(report.size()), MSG_NOSIGNAL), report.size());
}

// Writing to a socket whose peer is gone raises SIGPIPE, which a hidraw node never does.
class IgnoredBrokenPipe {
public:
    IgnoredBrokenPipe() : m_previous(std::signal(SIGPIPE, SIG_IGN)) {}
    ~IgnoredBrokenPipe() { std::signal(SIGPIPE, m_previous); }

private:
    void (*m_previous)(int);
};

// Pen report 02 of KT202 form: id, code, x, y, pressure, tilt x, tilt y, with `n` in the position.
QByteArray penReport(int n)
{
    QByteArray report = QByteArray::fromHex("02A00000000000000A05");
    report[2] = char(n & 0xFF);
    report[3] = char((n >> 8) & 0xFF);
    return report;
}

TEST(HidrawNode, EveryReportWaitingIsReadWholeInTheTurnThatSawThem)
{
    const NodePair pair = nodePair();
    QByteArray longest(HidrawNode::kMaxReportLength, '\x09');
    const std::vector<QByteArray> sent{QByteArray::fromHex("fc"), penReport(1), longest, penReport(2)};
    for (const QByteArray& report : sent)
        send(pair.peer, report);

    std::vector<QByteArray> received;
    // Posted when the first report arrives: a node that hands over one report per wake-up lets it
    // run before the others.
    std::optional<std::size_t> receivedWhenTheTurnEnded;
    const auto onReport = [&](const QByteArray& report) {
        received.push_back(report);
        if (received.size() == 1) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [&] { receivedWhenTheTurnEnded = received.size(); },
                Qt::QueuedConnection);
        }
    };
    HidrawNode node(pair.node, QStringLiteral("test node"), {.report = onReport, .readingEnded = {}});
    ASSERT_TRUE(waitFor([&] { return receivedWhenTheTurnEnded.has_value(); }));
    EXPECT_EQ(*receivedWhenTheTurnEnded, sent.size());
    EXPECT_EQ(received, sent);

    // Once nothing waits, the node goes on reading what comes later.
    send(pair.peer, penReport(3));
    ASSERT_TRUE(waitFor([&] { return received.size() == sent.size() + 1; }));
    EXPECT_EQ(received.back(), penReport(3));
    EXPECT_TRUE(node.isReading());
    ::close(pair.peer);
}

struct EndCase {
    const char* name;
    // The node's descriptor after the reports were sent and its other end failed it.
    std::function<int(const std::vector<QByteArray>& reports)> failedNode;
    std::size_t reportsBeforeTheEnd;
};

int peerClosedAfter(const std::vector<QByteArray>& reports)
{
    const NodePair pair = nodePair();
    for (const QByteArray& report : reports)
        send(pair.peer, report);
    ::close(pair.peer);
    return pair.node;
}

// A pseudo-terminal whose other side has been closed fails reads with EIO, as an unplugged hidraw
// node does.
int failingWithEio(const std::vector<QByteArray>&)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        std::abort();
    const int other = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (other < 0)
        std::abort();
    ::close(other);
    return master;
}

class HidrawNodeEnd : public testing::TestWithParam<EndCase> {};

TEST_P(HidrawNodeEnd, ReadingStopsOnceWithOneLogLineAfterTheLastReport)
{
    const EndCase& end = GetParam();
    const std::vector<QByteArray> sent{penReport(1), penReport(2)};
    const RecordedMessages warnings(QtWarningMsg);
    std::vector<QString> notices;
    HidrawNode node(
        end.failedNode(sent), QStringLiteral("failing node"),
        {.report = [&](const QByteArray& report) { notices.push_back(QString::fromLatin1(report.toHex())); },
         .readingEnded = [&] { notices.push_back(QStringLiteral("ended")); }});
    ASSERT_TRUE(waitFor([&] { return !node.isReading(); }));
    // A later turn of the loop finds nothing more.
    bool laterTurn = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { laterTurn = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return laterTurn; }));

    std::vector<QString> expected;
    for (std::size_t i = 0; i < end.reportsBeforeTheEnd; ++i)
        expected.push_back(QString::fromLatin1(sent[i].toHex()));
    expected.push_back(QStringLiteral("ended"));
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(warnings.linesWith(QStringLiteral("reading failing node stopped")).size(), 1);
    node.close();
    EXPECT_EQ(node.write(penReport(3)), HidStatus::NoDevice);
}

INSTANTIATE_TEST_SUITE_P(Ends, HidrawNodeEnd,
                         testing::Values(EndCase{"PeerClosed", peerClosedAfter, 2}, EndCase{"Eio", failingWithEio, 0}),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// The output report the writer thread sends n-th: report id 0x08 and n.
QByteArray outputReport(std::uint32_t n)
{
    QByteArray report = QByteArray::fromHex("0800000000");
    std::memcpy(report.data() + 1, &n, sizeof n);
    return report;
}

TEST(HidrawNode, WritesFromAnotherThreadRaceTheMainLoopsReadsAndTheCloseSafely)
{
    const IgnoredBrokenPipe ignored;
    const RecordedMessages warnings(QtWarningMsg);
    const NodePair pair = nodePair();
    constexpr int kInputs = 300;
    std::vector<QByteArray> received;
    bool ended = false;
    HidrawNode node(pair.node, QStringLiteral("stressed node"),
                    {.report = [&](const QByteArray& report) { received.push_back(report); },
                     .readingEnded = [&] { ended = true; }});

    // The writer goes on after the close, until told to stop.
    std::atomic<int> refusedAsClosed{0};
    std::vector<std::int32_t> statuses;
    std::jthread writer([&](std::stop_token stopping) {
        for (std::uint32_t n = 0; !stopping.stop_requested(); ++n) {
            const std::int32_t status = node.write(outputReport(n));
            statuses.push_back(status);
            if (status == HidStatus::NoDevice)
                ++refusedAsClosed;
        }
    });
    // The tablet: sends its reports, takes the output reports as they come, then shuts its end: the
    // reports sent are still read, then reading ends and writes fail. (Closing it with output reports
    // unread would reset the connection and drop the reports still waiting.)
    std::vector<QByteArray> written;
    std::jthread tablet([&](std::stop_token stopping) {
        char buffer[64];
        for (int i = 0; i < kInputs && !stopping.stop_requested();) {
            const QByteArray report = penReport(i);
            if (::send(pair.peer, report.constData(), std::size_t(report.size()), MSG_DONTWAIT) == report.size())
                ++i;
            ssize_t n = 0;
            while ((n = ::recv(pair.peer, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
                written.emplace_back(buffer, qsizetype(n));
        }
        ::shutdown(pair.peer, SHUT_RDWR);
    });

    ASSERT_TRUE(waitFor([&] { return ended; }));
    node.close();
    // The number the node had is free again; a write that still used it would land here.
    const NodePair reused = nodePair();
    const int refusedBefore = refusedAsClosed;
    const bool refusedAfterTheClose = waitFor([&] { return refusedAsClosed >= refusedBefore + 100; });
    writer.request_stop();
    writer.join();
    tablet.join();
    ::close(pair.peer);
    char byte = 0;
    EXPECT_EQ(::recv(reused.peer, &byte, 1, MSG_DONTWAIT), -1) << "a write reached the reused number";
    ::close(reused.node);
    ::close(reused.peer);
    ASSERT_TRUE(refusedAfterTheClose);

    ASSERT_EQ(received.size(), std::size_t(kInputs));
    for (int i = 0; i < kInputs; ++i)
        EXPECT_EQ(received[std::size_t(i)], penReport(i)) << "report " << i;
    const auto firstClosed = std::find(statuses.begin(), statuses.end(), HidStatus::NoDevice);
    ASSERT_NE(firstClosed, statuses.end());
    EXPECT_TRUE(std::all_of(firstClosed, statuses.end(), [](std::int32_t s) { return s == HidStatus::NoDevice; }));
    EXPECT_TRUE(std::all_of(statuses.begin(), firstClosed,
                            [](std::int32_t s) { return s == HidStatus::Success || s == HidStatus::Error; }));
    std::uint32_t last = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_EQ(written[i].size(), 5);
        std::uint32_t n = 0;
        std::memcpy(&n, written[i].constData() + 1, sizeof n);
        EXPECT_EQ(written[i], outputReport(n));
        EXPECT_TRUE(i == 0 || n > last) << "output reports out of order";
        last = n;
    }
    EXPECT_EQ(warnings.linesWith(QStringLiteral("reading stressed node stopped")).size(), 1);
}

} // namespace
} // namespace lv::platform
