// What the whole road costs a pen report against the least any driver must do with it. The road: the
// report bytes arrive from the HID backend, the device manager routes and parses them, the parsed
// report is posted, the store finds its model's settings and the engine maps the point into a work
// area, runs the pressure through a curve and posts desktop events to the uinput event sink, which
// writes input_event frames to a pipe. The bare forwarder reads x, y, pressure and tilt from the same
// bytes and writes the same kind of frames to the same kind of pipe; the floor is the part of the road
// that is neither device link, store nor engine. All count the heap blocks taken per report once the
// stroke has been played through once.
#include "RoadParts.h"

#include "common/core/Bundle.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/EventSink.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/UinputEventSink.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "simulator/SimulatedTablet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

using lv::bench::BareForwarder;
using lv::bench::FramePipe;
using lv::bench::ensureApplication;
using lv::bench::fail;
using lv::bench::runStroke;
using lv::bench::setUpDocument;
using lv::bench::strokeReports;
using lv::platform::Services;

// Where the road's main-queue turns run: in the test platform's virtual time, drained after each
// report, or on the application's own main queue, whose turns the Qt event loop runs when the
// report's hand-over wakes it.
enum class MainQueueKind { Virtual, Qt };

// The whole road in one process: a KT202 on the fake HID backend, identified by the device manager,
// feeding the engine made by the store, posting to the bench's sink on one 1920 x 1080 display.
class Road {
public:
    explicit Road(MainQueueKind queueKind = MainQueueKind::Virtual)
    {
        // The build's own copy of the bundle, unless the environment names another.
        if (!qEnvironmentVariableIsSet(lv::Bundle::kDataDirEnvironment))
            lv::Bundle::setMain(QStringLiteral(LORVAN_BENCH_BUNDLE_DIR));
        m_platform.displays().setDisplays(
            {lv::platform::FakeDisplays::display(1, QStringLiteral("DP-1"), {0, 0, 1920, 1080}, true)});
        m_manager = std::make_unique<MHIDManager>();
        if (!m_manager->startWorking())
            fail("the device manager does not start");
        m_manager->setNeedDevicesChanged(true);
        m_store = std::make_unique<MPrefManager>(MEventHandler::makeForStore);
        const auto engine = std::dynamic_pointer_cast<MEventHandler>(m_store->eventHandler());
        if (!engine)
            fail("the store made no engine");
        engine->followDevices(*m_manager);
        setUpDocument(*m_store->getPrefHandlerWithModelName(QStringLiteral("KT202")));

        const auto entry = m_manager->supportDeviceWithVPID(QStringLiteral("65520-514"));
        if (!entry)
            fail("no KT202 in the device list");
        m_tablet = std::make_unique<SimulatedTablet>(m_platform.hid(), m_platform.scheduler().mainQueue(),
                                                     SimulatedTabletProfile::fromTemplate(*entry, 3));
        m_tablet->plugIn();
        m_platform.scheduler().runUntilIdle();
        const auto id = m_tablet->interfaceId(m_tablet->profile().vendorInterface);
        if (!id || !m_manager->connectedDeviceWithVPID(QStringLiteral("65520-514")))
            fail("the KT202 was not identified");
        m_interface = *id;
        m_reports = strokeReports(m_tablet->profile().usbPenReportId);

        // Pen, mouse and keyboard frames all go down the one pipe.
        const int fd = m_pipe.writeEnd();
        m_sink = std::make_unique<lv::platform::UinputEventSink>(fd, fd, fd, QRectF(0, 0, 1920, 1080),
                                                                  m_platform.scheduler().clock());
        lv::platform::Services::Set services = Services::installed();
        services.eventSink = m_sink.get();
        // The tablet was identified in virtual time; from here on its reports take the real turns.
        if (queueKind == MainQueueKind::Qt) {
            if (!QCoreApplication::instance())
                fail("the Qt main queue needs an application object");
            m_qtScheduler = std::make_unique<lv::platform::QtScheduler>();
            services.scheduler = m_qtScheduler.get();
        }
        Services::install(services);
    }

    const std::vector<QByteArray>& reports() const { return m_reports; }
    std::size_t reportCount() const { return m_reports.size(); }

    // One report as the backend hands it over on the main thread, and everything it leads to.
    void feed(std::size_t index)
    {
        m_manager->handler().hidInputReport(m_interface, m_reports[index]);
        if (m_qtScheduler)
            QCoreApplication::processEvents();
        else
            m_platform.scheduler().runUntilIdle();
    }

    void drain() { m_pipe.drain(); }
    std::size_t eventsWritten() const { return m_pipe.eventsRead(); }

    // Plays the stroke once into the test platform's recording sink: the events each report posts.
    std::vector<std::vector<lv::platform::SyntheticEvent>> recordStroke()
    {
        lv::platform::Services::Set services = Services::installed();
        services.eventSink = &m_platform.eventSink();
        Services::install(services);
        std::vector<std::vector<lv::platform::SyntheticEvent>> posted;
        for (std::size_t i = 0; i < m_reports.size(); ++i) {
            m_platform.eventSink().clear();
            feed(i);
            posted.push_back(m_platform.eventSink().events());
        }
        services.eventSink = m_sink.get();
        Services::install(services);
        return posted;
    }

    lv::platform::TaskQueue& mainQueue() { return m_platform.scheduler().mainQueue(); }
    void runUntilIdle() { m_platform.scheduler().runUntilIdle(); }
    lv::platform::EventSink& sink() { return *m_sink; }

private:
    lv::platform::FakePlatform m_platform;
    std::unique_ptr<MHIDManager> m_manager;
    std::unique_ptr<MPrefManager> m_store;
    std::unique_ptr<SimulatedTablet> m_tablet;
    lv::platform::HidInterfaceId m_interface = 0;
    std::vector<QByteArray> m_reports;
    FramePipe m_pipe;
    std::unique_ptr<lv::platform::UinputEventSink> m_sink;
    std::unique_ptr<lv::platform::QtScheduler> m_qtScheduler;
};

// What the road costs outside the device link, the store and the engine: the events each report
// posts, recorded once, go through the same two main-queue turns into the same uinput sink.
class QueueAndSinkFloor {
public:
    explicit QueueAndSinkFloor(Road& road) : m_road(road), m_posted(road.recordStroke()) {}

    std::size_t reportCount() const { return m_posted.size(); }

    void feed(std::size_t index)
    {
        m_index = index;
        m_road.mainQueue().async([this] {
            m_road.mainQueue().async([this] {
                for (const lv::platform::SyntheticEvent& event : m_posted[m_index])
                    m_road.sink().post(event);
            });
        });
        m_road.runUntilIdle();
    }

    void drain() { m_road.drain(); }
    std::size_t eventsWritten() const { return m_road.eventsWritten(); }

private:
    Road& m_road;
    std::vector<std::vector<lv::platform::SyntheticEvent>> m_posted;
    std::size_t m_index = 0;
};

void BM_Road(benchmark::State& state)
{
    Road road;
    runStroke(state, road);
}
BENCHMARK(BM_Road);

void BM_RoadOnQtMainQueue(benchmark::State& state)
{
    ensureApplication();
    Road road(MainQueueKind::Qt);
    runStroke(state, road);
}
BENCHMARK(BM_RoadOnQtMainQueue);

void BM_QueueAndSinkFloor(benchmark::State& state)
{
    Road road;
    QueueAndSinkFloor floor(road);
    runStroke(state, floor);
}
BENCHMARK(BM_QueueAndSinkFloor);

void BM_BareForwarder(benchmark::State& state)
{
    Road road;
    BareForwarder bare(road.reports());
    runStroke(state, bare);
}
BENCHMARK(BM_BareForwarder);

void BM_RoadOverBareForwarder(benchmark::State& state, MainQueueKind queueKind)
{
    if (queueKind == MainQueueKind::Qt)
        ensureApplication();
    Road road(queueKind);
    BareForwarder bare(road.reports());
    lv::bench::compareStrokes(state, road, bare);
}
BENCHMARK_CAPTURE(BM_RoadOverBareForwarder, virtual_queue, MainQueueKind::Virtual);
BENCHMARK_CAPTURE(BM_RoadOverBareForwarder, qt_main_queue, MainQueueKind::Qt);

} // namespace
