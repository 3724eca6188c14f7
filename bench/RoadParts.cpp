/*
 * Implements the pieces the road benchmarks share: abort helpers, a non-blocking pipe that takes
 * input_event frames and is read back by drain, the 256-report KT202 stroke, the document setup, a
 * process-wide application object, and the bare forwarder. The forwarder turns each pen report
 * into one frame written to its own FramePipe, and the callers in the header drain that pipe every
 * kReportsPerDrain reports so writes never find it full. Any setup failure aborts the whole
 * process.
 */
#include "RoadParts.h"

#include "prefs/MPenYGPref.h"
#include "prefs/MPrefHandler.h"
#include "prefs/MTabletGZQYBoardModel.h"
#include "prefs/MTabletGZQYPref.h"
#include "simulator/SimulatedReports.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lv::bench {
namespace {

std::shared_ptr<MPenYGBezierPoint> curvePoint(double x, double y)
{
    auto point = std::make_shared<MPenYGBezierPoint>();
    point->x_scale = x;
    point->y_scale = y;
    return point;
}

} // namespace

void fail(const char* what)
{
    std::fprintf(stderr, "road bench: %s\n", what);
    // Aborting stops the run at once, so no benchmark goes on to measure a half-built road.
    std::abort();
}

void failSystem(const char* what)
{
    std::fprintf(stderr, "road bench: %s: %s\n", what, std::strerror(errno));
    std::abort();
}

FramePipe::FramePipe()
{
    // The few kilobytes written between two drains stay far below the pipe's 64 KiB.
    int fds[2];
    // With O_NONBLOCK, drain's read returns -1 once the pipe is empty instead of blocking. A write
    // into a full pipe would come back short and abort through failSystem.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        failSystem("pipe");
    m_read = fds[0];
    m_write = fds[1];
}

FramePipe::~FramePipe()
{
    close(m_read);
    close(m_write);
}

void FramePipe::write(const input_event* events, std::size_t count)
{
    const auto bytes = static_cast<ssize_t>(count * sizeof(input_event));
    // A partial write counts as a failure just like an error.
    if (::write(m_write, events, std::size_t(bytes)) != bytes)
        failSystem("frame write");
}

void FramePipe::drain()
{
    ssize_t n = 0;
    // Stops on 0 or -1 (EAGAIN once empty); m_drained counts bytes, which eventsRead divides into
    // whole events.
    while ((n = ::read(m_read, m_buffer.data(), m_buffer.size())) > 0)
        m_drained += std::size_t(n);
}

std::vector<QByteArray> strokeReports(std::uint8_t reportId)
{
    std::vector<SimulatedReports::PenSample> samples;
    // 16 hover, 224 touch, 15 hover and one leave report make 256. Hover x runs from 8000 to 8600
    // in steps of 40, and touch x picks up at 8640.
    constexpr int kHover = 16;
    constexpr int kTouch = 224;
    for (int i = 0; i < kHover; ++i)
        samples.push_back({lv::ReportCode::Hover, std::uint16_t(8000 + 40 * i), 9000, 0, 10, 250});
    for (int i = 0; i < kTouch; ++i) {
        const double t = double(i) / kTouch;
        const auto x = std::uint16_t(8640 + 30000 * t);
        // At i = 112, t = 0.5, so y is about 21000 and pressure about 7300, the peak of the
        // stroke.
        const auto y = std::uint16_t(9000 + 12000 * std::sin(3.14159 * t));
        const auto pressure = std::uint16_t(300 + 7000 * std::sin(3.14159 * t));
        const auto tiltX = std::uint8_t(10 + (i % 40));
        // Tilt y alternates between 5 and 250 on every touch report.
        const auto tiltY = std::uint8_t(i % 2 ? 250 : 5);
        samples.push_back({lv::ReportCode::Touch, x, y, pressure, tiltX, tiltY});
    }
    for (int i = 0; i < kHover - 1; ++i)
        samples.push_back({lv::ReportCode::Hover, std::uint16_t(38640 + 40 * i), 9000, 0, 10, 250});
    samples.push_back({lv::ReportCode::Leave, 39240, 9000, 0, 0, 0});

    std::vector<QByteArray> reports;
    for (const auto& sample : samples)
        reports.push_back(SimulatedReports::penReport(reportId, sample));
    return reports;
}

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
    board->mType = MTabletGZQYBoardModel::BoardType::Custom;
    board->offset_x_scale = 0.1;
    board->offset_y_scale = 0.1;
    board->offset_width_scale = 0.8;
    board->offset_height_scale = 0.8;
    // Offsets of 0.1 and a size of 0.8 on each axis leave the middle 80% of the tablet.
    document.tablet_gzqy_pref->setupBoardModel(board);
}

void ensureApplication()
{
    // QCoreApplication keeps references to argc and argv, so they are statics that outlive it; the
    // application is built on the first call and lives until exit.
    static int argc = 1;
    static char name[] = "lorvan-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

void BareForwarder::forward(const QByteArray& report)
{
    // id, code, x, y, pressure (little-endian words), tilt x, tilt y.
    constexpr qsizetype kPenReportLength = 8;
    if (report.size() < kPenReportLength)
        return;
    // Offsets past the end read as 0, so an eight-byte report gets zero tilts.
    const auto byte = [&](qsizetype at) { return at < report.size() ? std::uint8_t(report[at]) : 0; };
    // Little-endian: bytes 0x34, 0x12 give 0x1234.
    const auto word = [&](qsizetype at) { return std::uint16_t(byte(at) | byte(at + 1) << 8); };
    const auto code = lv::ReportCode(byte(1));
    const bool leaving = code == lv::ReportCode::Leave;
    const bool touching = code == lv::ReportCode::Touch;

    std::size_t count = 0;
    const auto add = [&](std::uint16_t type, std::uint16_t eventCode, std::int32_t value) {
        // The kernel stamps events written to uinput, so the time is left zero.
        m_frame[count++] = input_event{{}, type, eventCode, value};
    };
    // The pen key changes only on entering or leaving. For example, the first hover has leaving
    // false and m_inProximity false, so it adds BTN_TOOL_PEN = 1.
    if (leaving != !m_inProximity) {
        m_inProximity = !leaving;
        add(EV_KEY, BTN_TOOL_PEN, m_inProximity);
    }
    if (!leaving) {
        add(EV_ABS, ABS_X, word(2));
        add(EV_ABS, ABS_Y, word(4));
        // Hover reports carry zero pressure.
        add(EV_ABS, ABS_PRESSURE, touching ? word(6) : 0);
        // Read as signed, so a tilt byte of 250 becomes -6.
        add(EV_ABS, ABS_TILT_X, std::int8_t(byte(8)));
        add(EV_ABS, ABS_TILT_Y, std::int8_t(byte(9)));
    }
    if (touching != m_touching) {
        m_touching = touching;
        add(EV_KEY, BTN_TOUCH, touching);
    }
    // At most 1 + 5 + 1 + 1 = 8 events, which is exactly m_frame's size.
    add(EV_SYN, SYN_REPORT, 0);
    m_pipe.write(m_frame.data(), count);
}

} // namespace lv::bench
