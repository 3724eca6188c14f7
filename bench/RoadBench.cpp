// What the whole road costs a pen report against the least any driver must do with it. The road: the
// report bytes arrive from the HID backend, the device manager routes and parses them, the parsed
// report is posted, the store finds its model's settings and the engine maps the point into a work
// area, runs the pressure through a curve and posts desktop events to the uinput event sink, which
// writes input_event frames to a pipe. The bare forwarder reads x, y, pressure and tilt from the same
// bytes and writes the same kind of frames to the same kind of pipe; the floor is the part of the road
// that is neither device link, store nor engine. All count the heap blocks taken per report once the
// stroke has been played through once.
#include "AllocationCounter.h"

#include "app/DriverCore.h"
#include "common/core/Bundle.h"
#include "device/MHIDManager.h"
#include "engine/MEventHandler.h"
#include "platform/EventSink.h"
#include "platform/Services.h"
#include "platform/fake/FakePlatform.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/UinputEventSink.h"
#include "prefs/MPenYGPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MPrefManager.h"
#include "prefs/MTabletGZQYBoardModel.h"
#include "prefs/MTabletGZQYPref.h"
#include "prefs/SettingsFile.h"
#include "simulator/SimulatedReports.h"
#include "simulator/SimulatedTablet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <linux/input.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using lv::platform::Services;
using SteadyClock = std::chrono::steady_clock;

// The pipe is read back after this many reports, well before its buffer could fill.
constexpr std::size_t kReportsPerDrain = 32;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "road bench: %s\n", what);
    std::abort();
}

[[noreturn]] void failSystem(const char* what)
{
    std::fprintf(stderr, "road bench: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

// A pipe standing in for the virtual input devices: written like them, read back here so it never
// fills.
class FramePipe {
public:
    FramePipe()
    {
        // The few kilobytes written between two drains stay far below the pipe's 64 KiB.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            failSystem("pipe");
        m_read = fds[0];
        m_write = fds[1];
    }
    ~FramePipe()
    {
        close(m_read);
        close(m_write);
    }
    FramePipe(const FramePipe&) = delete;
    FramePipe& operator=(const FramePipe&) = delete;

    int writeEnd() const { return m_write; }

    void write(const input_event* events, std::size_t count)
    {
        const auto bytes = static_cast<ssize_t>(count * sizeof(input_event));
        if (::write(m_write, events, std::size_t(bytes)) != bytes)
            failSystem("frame write");
    }

    void drain()
    {
        ssize_t n = 0;
        while ((n = ::read(m_read, m_buffer.data(), m_buffer.size())) > 0)
            m_drained += std::size_t(n);
    }

    // input_events read back so far.
    std::size_t eventsRead() const { return m_drained / sizeof(input_event); }

private:
    int m_read = -1;
    int m_write = -1;
    std::array<char, 65536> m_buffer{};
    std::size_t m_drained = 0;
};

// One stroke of a KT202 (50800 x 31750 units, 8191 pressure levels, tilt up to 60): hovering in,
// a long curved line with rising and falling pressure and changing tilt, hovering off, leaving.
std::vector<QByteArray> strokeReports(std::uint8_t reportId)
{
    std::vector<SimulatedReports::PenSample> samples;
    constexpr int kHover = 16;
    constexpr int kTouch = 224;
    for (int i = 0; i < kHover; ++i)
        samples.push_back({SimulatedReports::Hover, std::uint16_t(8000 + 40 * i), 9000, 0, 10, 250});
    for (int i = 0; i < kTouch; ++i) {
        const double t = double(i) / kTouch;
        const auto x = std::uint16_t(8640 + 30000 * t);
        const auto y = std::uint16_t(9000 + 12000 * std::sin(3.14159 * t));
        const auto pressure = std::uint16_t(300 + 7000 * std::sin(3.14159 * t));
        const auto tiltX = std::uint8_t(10 + (i % 40));
        const auto tiltY = std::uint8_t(i % 2 ? 250 : 5);
        samples.push_back({SimulatedReports::Touch, x, y, pressure, tiltX, tiltY});
    }
    for (int i = 0; i < kHover - 1; ++i)
        samples.push_back({SimulatedReports::Hover, std::uint16_t(38640 + 40 * i), 9000, 0, 10, 250});
    samples.push_back({SimulatedReports::Leave, 39240, 9000, 0, 0, 0});

    std::vector<QByteArray> reports;
    for (const auto& sample : samples)
        reports.push_back(SimulatedReports::penReport(reportId, sample));
    return reports;
}

std::shared_ptr<MPenYGBezierPoint> curvePoint(double x, double y)
{
    auto point = std::make_shared<MPenYGBezierPoint>();
    point->x_scale = x;
    point->y_scale = y;
    return point;
}

// A soft curve (light strokes come out darker) and a work area of the middle 80% of the tablet.
void setUpDocument(MPrefHandler& document)
{
    if (!document.pen_yg_pref || !document.tablet_gzqy_pref)
        fail("the KT202 document has no pressure or work-area settings");
    auto bezier = std::make_shared<MPenYGBezier>();
    bezier->start_point = curvePoint(0, 0);
    bezier->ctrl_point1 = curvePoint(0.15, 0.55);
    bezier->ctrl_point2 = curvePoint(0.6, 0.95);
    bezier->end_point = curvePoint(1, 1);
    document.pen_yg_pref->mBezier = bezier;
    document.pen_yg_pref->mMode = MPenYGPref::kModePen;

    auto board = std::make_shared<MTabletGZQYBoardModel>();
    board->mType = MTabletGZQYBoardModel::kTypeCustom;
    board->offset_x_scale = 0.1;
    board->offset_y_scale = 0.1;
    board->offset_width_scale = 0.8;
    board->offset_height_scale = 0.8;
    document.tablet_gzqy_pref->setupBoardModel(board);
}

// Where the road's main-queue turns run: in the test platform's virtual time, drained after each
// report, or on the application's own main queue, whose turns the Qt event loop runs when the
// report's hand-over wakes it.
enum class MainQueueKind { Virtual, Qt };

// Where the KT202's settings come from: a document the store made and cached from the bundle default
// before the tablet arrived, or the user's settings file on disk, found through the application's own
// wiring when the tablet becomes the current device.
enum class SettingsSource { CachedDocument, FileOnDisk };

// The KT202's settings file as the user left it: the bundle default with the bench's curve and area.
void writeSettingsFile()
{
    const std::optional<lv::Value> defaults = lv::Bundle::main().plist(QStringLiteral("MPref_KT202"));
    const auto document = defaults ? lv::objectWithValue<MPrefHandler>(*defaults) : nullptr;
    if (!document)
        fail("no KT202 default settings in the bundle");
    setUpDocument(*document);
    if (!lv::SettingsFile::write(MPrefManager::prefPathWithKey(QStringLiteral("KT202")), document->toDictionary()))
        fail("the KT202 settings file cannot be written");
}

// The whole road in one process: a KT202 on the fake HID backend, identified by the device manager,
// feeding the engine made by the store, posting to the bench's sink on one 1920 x 1080 display.
class Road {
public:
    explicit Road(MainQueueKind queueKind = MainQueueKind::Virtual,
                  SettingsSource settings = SettingsSource::CachedDocument)
    {
        // The build's own copy of the bundle, unless the environment names another.
        if (!qEnvironmentVariableIsSet(lv::Bundle::kDataDirEnvironment))
            lv::Bundle::setMain(QStringLiteral(LORVAN_BENCH_BUNDLE_DIR));
        m_platform.displays().setDisplays(
            {lv::platform::FakeDisplays::display(1, QStringLiteral("DP-1"), {0, 0, 1920, 1080}, true)});
        if (settings == SettingsSource::FileOnDisk)
            writeSettingsFile();
        m_manager = std::make_unique<MHIDManager>();
        m_store = std::make_unique<MPrefManager>(MEventHandler::makeForStore);
        const auto engine = std::dynamic_pointer_cast<MEventHandler>(m_store->eventHandler());
        if (!engine)
            fail("the store made no engine");
        if (settings == SettingsSource::FileOnDisk) {
            m_core = std::make_unique<DriverCore>(*m_manager, *m_store);
            if (!m_core->start())
                fail("the device manager does not start");
        } else {
            // The store's document of the model, made before the tablet arrives and never replaced.
            if (!m_manager->startWorking())
                fail("the device manager does not start");
            m_manager->setNeedDevicesChanged(true);
            engine->followDevices(*m_manager);
            setUpDocument(*m_store->getPrefHandlerWithModelName(QStringLiteral("KT202")));
        }

        const auto entry = m_manager->supportDeviceWithVPID(QStringLiteral("65520-514"));
        if (!entry)
            fail("no KT202 in the device list");
        m_tablet = std::make_unique<SimulatedTablet>(m_platform.hid(), m_platform.scheduler().mainQueue(),
                                                     SimulatedTabletProfile::fromTemplate(*entry, 3));
        m_tablet->plugIn();
        m_platform.scheduler().advance(DriverCore::kDevicesChangedDelay);
        m_platform.scheduler().runUntilIdle();
        const auto id = m_tablet->interfaceId(m_tablet->profile().vendorInterface);
        const auto device = m_manager->connectedDeviceWithVPID(QStringLiteral("65520-514"));
        if (!id || !device)
            fail("the KT202 was not identified");
        if (settings == SettingsSource::FileOnDisk && m_store->curDevice() != device)
            fail("the KT202 did not become the store's current device");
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
    std::unique_ptr<DriverCore> m_core;
    std::unique_ptr<SimulatedTablet> m_tablet;
    lv::platform::HidInterfaceId m_interface = 0;
    std::vector<QByteArray> m_reports;
    FramePipe m_pipe;
    std::unique_ptr<lv::platform::UinputEventSink> m_sink;
    std::unique_ptr<lv::platform::QtScheduler> m_qtScheduler;
};

// The application object the Qt main queue runs on, for the whole run.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "lorvan-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Reads a report the way the road's parser does, every byte checked against the length, and writes
// one frame per report: position, pressure and tilt, the touch and pen-tool keys on change, a sync.
class BareForwarder {
public:
    explicit BareForwarder(std::vector<QByteArray> reports) : m_reports(std::move(reports)) {}

    std::size_t reportCount() const { return m_reports.size(); }

    void feed(std::size_t index)
    {
        const QByteArray& report = m_reports[index];
        // id, code, x, y, pressure (little-endian words), tilt x, tilt y.
        constexpr qsizetype kPenReportLength = 8;
        if (report.size() < kPenReportLength)
            return;
        const auto byte = [&](qsizetype at) { return at < report.size() ? std::uint8_t(report[at]) : 0; };
        const auto word = [&](qsizetype at) { return std::uint16_t(byte(at) | byte(at + 1) << 8); };
        const std::uint8_t code = byte(1);
        const bool leaving = code == SimulatedReports::Leave;
        const bool touching = code == SimulatedReports::Touch;

        std::size_t count = 0;
        const auto add = [&](std::uint16_t type, std::uint16_t eventCode, std::int32_t value) {
            // The kernel stamps events written to uinput, so the time is left zero.
            m_frame[count++] = input_event{{}, type, eventCode, value};
        };
        if (leaving != !m_inProximity) {
            m_inProximity = !leaving;
            add(EV_KEY, BTN_TOOL_PEN, m_inProximity);
        }
        if (!leaving) {
            add(EV_ABS, ABS_X, word(2));
            add(EV_ABS, ABS_Y, word(4));
            add(EV_ABS, ABS_PRESSURE, touching ? word(6) : 0);
            add(EV_ABS, ABS_TILT_X, std::int8_t(byte(8)));
            add(EV_ABS, ABS_TILT_Y, std::int8_t(byte(9)));
        }
        if (touching != m_touching) {
            m_touching = touching;
            add(EV_KEY, BTN_TOUCH, touching);
        }
        add(EV_SYN, SYN_REPORT, 0);
        m_pipe.write(m_frame.data(), count);
    }

    void drain() { m_pipe.drain(); }
    std::size_t eventsWritten() const { return m_pipe.eventsRead(); }

private:
    std::vector<QByteArray> m_reports;
    FramePipe m_pipe;
    std::array<input_event, 8> m_frame{};
    bool m_inProximity = false;
    bool m_touching = false;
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

// Plays the stroke once so every lazily made structure exists before anything is counted.
template <typename Forwarder>
void warmUp(Forwarder& forwarder)
{
    for (std::size_t i = 0; i < forwarder.reportCount(); ++i)
        forwarder.feed(i);
    forwarder.drain();
}

template <typename Forwarder>
void runStroke(benchmark::State& state, Forwarder& forwarder)
{
    warmUp(forwarder);
    const std::size_t written = forwarder.eventsWritten();
    const std::size_t count = forwarder.reportCount();
    std::size_t next = 0;
    const lv::bench::AllocationCounter allocations;
    for (auto _ : state) {
        forwarder.feed(next);
        next = (next + 1) % count;
        if (next % kReportsPerDrain == 0)
            forwarder.drain();
    }
    forwarder.drain();
    const auto iterations = double(state.iterations());
    state.counters["allocs_per_report"] = double(allocations.allocations()) / iterations;
    state.counters["input_events_per_report"] = double(forwarder.eventsWritten() - written) / iterations;
    state.counters["ns_per_report"]
        = benchmark::Counter(iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Road(benchmark::State& state)
{
    Road road;
    runStroke(state, road);
}
BENCHMARK(BM_Road);

// The same road when the user's settings file was on disk before the tablet arrived: once the tablet
// is current its reports find the document in memory, so this must cost what BM_Road costs.
void BM_RoadFromSettingsFile(benchmark::State& state)
{
    Road road(MainQueueKind::Virtual, SettingsSource::FileOnDisk);
    runStroke(state, road);
}
BENCHMARK(BM_RoadFromSettingsFile);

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

// Both in the same run, a stroke at a time each, so the ratio is read under the same conditions.
template <typename Forwarder>
SteadyClock::duration playStroke(Forwarder& forwarder)
{
    const auto start = SteadyClock::now();
    for (std::size_t i = 0; i < forwarder.reportCount(); ++i) {
        forwarder.feed(i);
        if ((i + 1) % kReportsPerDrain == 0)
            forwarder.drain();
    }
    forwarder.drain();
    return SteadyClock::now() - start;
}

void BM_RoadOverBareForwarder(benchmark::State& state, MainQueueKind queueKind)
{
    if (queueKind == MainQueueKind::Qt)
        ensureApplication();
    Road road(queueKind);
    BareForwarder bare(road.reports());
    warmUp(road);
    warmUp(bare);
    SteadyClock::duration roadTime{};
    SteadyClock::duration bareTime{};
    std::uint64_t roadAllocations = 0;
    for (auto _ : state) {
        const lv::bench::AllocationCounter allocations;
        roadTime += playStroke(road);
        roadAllocations += allocations.allocations();
        bareTime += playStroke(bare);
    }
    const double reports = double(state.iterations() * road.reportCount());
    const auto nanoseconds = [](SteadyClock::duration d) {
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
    };
    state.counters["road_ns"] = nanoseconds(roadTime) / reports;
    state.counters["bare_ns"] = nanoseconds(bareTime) / reports;
    state.counters["ratio"] = nanoseconds(roadTime) / nanoseconds(bareTime);
    state.counters["road_allocs_per_report"] = double(roadAllocations) / reports;
}
BENCHMARK_CAPTURE(BM_RoadOverBareForwarder, virtual_queue, MainQueueKind::Virtual);
BENCHMARK_CAPTURE(BM_RoadOverBareForwarder, qt_main_queue, MainQueueKind::Qt);

} // namespace
