// What the whole road costs a pen report against the least any driver must do with it. The road: the
// report bytes arrive from the HID backend, the device manager routes and parses them, the parsed
// report is posted, the store finds its model's settings and the engine maps the point into a work
// area, runs the pressure through a curve and posts desktop events to the uinput event sink, which
// writes input_event frames to a pipe. The bare forwarder reads x, y, pressure and tilt from the same
// bytes and writes the same kind of frames to the same kind of pipe; the floor is the part of the road
// that is neither device link, store nor engine. All count the heap blocks taken per report once the
// stroke has been played through once.
#include "Road.h"
#include "RoadParts.h"

#include "platform/EventSink.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using lv::bench::BareForwarder;
using lv::bench::MainQueueKind;
using lv::bench::Road;
using lv::bench::SettingsSource;
using lv::bench::ensureApplication;
using lv::bench::runStroke;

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
