// Pieces the road benchmarks share: the stroke a KT202 sends, the pipe standing in for the virtual
// input devices, the bare forwarder every road is measured against, and the loops that play strokes.
#pragma once

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <linux/input.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

class MPrefHandler;

namespace lv::bench {

using SteadyClock = std::chrono::steady_clock;

// The pipe is read back after this many reports, well before its buffer could fill.
constexpr std::size_t kReportsPerDrain = 32;

[[noreturn]] void fail(const char* what);
// With errno's text.
[[noreturn]] void failSystem(const char* what);

// A pipe standing in for the virtual input devices: written like them, read back here so it never
// fills.
class FramePipe {
public:
    FramePipe();
    ~FramePipe();
    FramePipe(const FramePipe&) = delete;
    FramePipe& operator=(const FramePipe&) = delete;

    int writeEnd() const { return m_write; }
    void write(const input_event* events, std::size_t count);
    void drain();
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
std::vector<QByteArray> strokeReports(std::uint8_t reportId);

// A soft curve (light strokes come out darker) and a work area of the middle 80% of the tablet.
void setUpDocument(MPrefHandler& document);

// The application object the Qt main queue runs on, for the whole run.
void ensureApplication();

// Reads a report the way the road's parser does, every byte checked against the length, and writes
// one frame per report: position, pressure and tilt, the touch and pen-tool keys on change, a sync.
class BareForwarder {
public:
    explicit BareForwarder(std::vector<QByteArray> reports) : m_reports(std::move(reports)) {}

    const std::vector<QByteArray>& reports() const { return m_reports; }
    std::size_t reportCount() const { return m_reports.size(); }
    void feed(std::size_t index) { forward(m_reports[index]); }
    void forward(const QByteArray& report);

    void drain() { m_pipe.drain(); }
    std::size_t eventsWritten() const { return m_pipe.eventsRead(); }

private:
    std::vector<QByteArray> m_reports;
    FramePipe m_pipe;
    std::array<input_event, 8> m_frame{};
    bool m_inProximity = false;
    bool m_touching = false;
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
    const AllocationCounter allocations;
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
    state.counters["ns_per_report"] =
        benchmark::Counter(iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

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

// Both in the same run, a stroke at a time each, so the ratio is read under the same conditions.
template <typename Road, typename Bare>
void compareStrokes(benchmark::State& state, Road& road, Bare& bare)
{
    warmUp(road);
    warmUp(bare);
    SteadyClock::duration roadTime{};
    SteadyClock::duration bareTime{};
    std::uint64_t roadAllocations = 0;
    for (auto _ : state) {
        const AllocationCounter allocations;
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

} // namespace lv::bench
