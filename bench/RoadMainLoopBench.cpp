// The road as a tablet drives it on Linux: each report is written into one end of a socket pair, and
// the other end is read on the Qt main loop by the node reader the HID backend uses for a hidraw node
// (woken by the loop's poll, one read per report), which hands it to the device link in the same turn.
// From there the KT202 road runs as in the road benchmark: the device manager routes and parses it,
// the store-made engine posts desktop events to the uinput event sink writing to a pipe. The bare
// forwarder is fed the same way, from the same kind of node on the same loop, and writes its frames
// straight away, so the ratio shows what the device link, the store and the engine add to what any
// driver reading a node on its main loop pays.
#include "Road.h"
#include "RoadParts.h"

#include "linux/HidrawNode.h"
#include "platform/Services.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using lv::bench::BareForwarder;
using lv::bench::fail;
using lv::bench::failSystem;
using lv::platform::HidrawNode;
using lv::platform::Services;

// A tablet node read on the Qt main loop: `play` writes one report into the tablet's end and runs the
// loop until whoever handles it calls handled().
class NodeFeed {
public:
    explicit NodeFeed(std::function<void(const QByteArray&)> onReport)
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds) != 0)
            failSystem("socket pair");
        if (::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK) != 0)
            failSystem("non-blocking node");
        m_tablet = fds[1];
        m_node = std::make_unique<HidrawNode>(fds[0], QStringLiteral("bench node"),
                                              HidrawNode::Hooks{.report = std::move(onReport), .readingEnded = {}});
    }
    ~NodeFeed() { ::close(m_tablet); }
    NodeFeed(const NodeFeed&) = delete;
    NodeFeed& operator=(const NodeFeed&) = delete;

    void play(const QByteArray& report)
    {
        m_handled = false;
        if (::send(m_tablet, report.constData(), std::size_t(report.size()), 0) != report.size())
            failSystem("report send");
        while (!m_handled)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void handled() { m_handled = true; }

private:
    int m_tablet = -1;
    std::unique_ptr<HidrawNode> m_node;
    bool m_handled = false;
};

// The KT202 road of the road benchmark on the Qt main queue, its reports read from a node.
class NodeFedRoad {
public:
    NodeFedRoad() : m_road(lv::bench::MainQueueKind::Qt) {}

    const std::vector<QByteArray>& reports() const { return m_road.reports(); }
    std::size_t reportCount() const { return m_road.reportCount(); }
    // One report from the node, and every main-queue turn it leads to: the turn that runs the
    // hand-over also runs the tasks posted after it, the mark among them.
    void feed(std::size_t index) { m_feed.play(m_road.reports()[index]); }
    void drain() { m_road.drain(); }
    std::size_t eventsWritten() const { return m_road.eventsWritten(); }

private:
    void handle(const QByteArray& report)
    {
        m_road.handOver(report);
        Services::scheduler().mainQueue().async([this] { m_feed.handled(); });
    }

    lv::bench::Road m_road;
    NodeFeed m_feed{[this](const QByteArray& report) { handle(report); }};
};

// The bare forwarder reading the same reports from its own node on the same loop.
class NodeFedBareForwarder {
public:
    explicit NodeFedBareForwarder(std::vector<QByteArray> reports) : m_bare(std::move(reports)) {}

    std::size_t reportCount() const { return m_bare.reportCount(); }
    void feed(std::size_t index) { m_feed.play(m_bare.reports()[index]); }
    void drain() { m_bare.drain(); }
    std::size_t eventsWritten() const { return m_bare.eventsWritten(); }

private:
    BareForwarder m_bare;
    NodeFeed m_feed{[this](const QByteArray& report) {
        m_bare.forward(report);
        m_feed.handled();
    }};
};

void BM_RoadFromNode(benchmark::State& state)
{
    lv::bench::ensureApplication();
    NodeFedRoad road;
    lv::bench::runStroke(state, road);
}
BENCHMARK(BM_RoadFromNode);

void BM_BareForwarderFromNode(benchmark::State& state)
{
    lv::bench::ensureApplication();
    NodeFedRoad road;
    NodeFedBareForwarder bare(road.reports());
    lv::bench::runStroke(state, bare);
}
BENCHMARK(BM_BareForwarderFromNode);

void BM_RoadFromNodeOverBareForwarderFromNode(benchmark::State& state)
{
    lv::bench::ensureApplication();
    NodeFedRoad road;
    NodeFedBareForwarder bare(road.reports());
    lv::bench::compareStrokes(state, road, bare);
}
BENCHMARK(BM_RoadFromNodeOverBareForwarderFromNode);

} // namespace
