/*
 * Turns synthetic events into writes on the virtual devices. Each post clears the reused frame
 * buffer, lets the encoder fill it, and writes each device's frames with one write loop per
 * device, in the order the devices first appeared. The sink holds three descriptors, either from
 * the UinputDevices it owns or from the caller. When the displays change, it recreates the pen
 * over the new root extent and moves event space to the main display. A write failure is logged
 * once for each run of consecutive failures.
 */
#include "linux/UinputEventSink.h"

#include "linux/LinuxLog.h"
#include "linux/UinputDevices.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QStyleHints>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace lv::platform {
namespace {

// Qt's own default, for processes without a GUI application (the benchmark).
constexpr Duration kDefaultDoubleClickInterval = std::chrono::milliseconds(400);

// The display event space is measured from: the primary one, else the first.
QRectF mainDisplayOf(const std::vector<DisplayInfo>& displays)
{
    // Example: displays (0,0 1920x1080) and a primary (1920,0 1280x1024) give the second frame;
    // with no primary the first frame is used; an empty list gives a null QRectF.
    const auto main = std::find_if(displays.begin(), displays.end(), [](const DisplayInfo& d) { return d.primary; });
    if (main != displays.end())
        return main->frame;
    return displays.empty() ? QRectF() : displays.front().frame;
}

const char* deviceWord(UinputDevice device)
{
    switch (device) {
    case UinputDevice::Pen:
        return "pen";
    case UinputDevice::Mouse:
        return "mouse";
    case UinputDevice::Keyboard:
        return "keyboard";
    }
    return "device";
}

} // namespace

std::unique_ptr<UinputEventSink> UinputEventSink::create(Displays& displays, const Clock& clock, QString& error)
{
    const std::vector<DisplayInfo> list = displays.displays();
    const QRectF root = rootGeometryOf(list);
    Result<std::unique_ptr<UinputDevices>> devices = UinputDevices::create(root);
    if (!devices) {
        error = devices.error();
        return nullptr;
    }
    // The descriptors are read before the devices are moved into the constructor call.
    const std::array<int, 3> fds = {(*devices)->fd(UinputDevice::Pen), (*devices)->fd(UinputDevice::Mouse),
                                    (*devices)->fd(UinputDevice::Keyboard)};
    return std::unique_ptr<UinputEventSink>(
        new UinputEventSink(std::move(devices).value(), &displays, fds, root, mainDisplayOf(list), clock));
}

// Without devices or Displays, rootGeometryChanged cannot recreate a pen and takes the root itself
// as the main display.
UinputEventSink::UinputEventSink(int penFd, int mouseFd, int keyboardFd, QRectF rootGeometry, const Clock& clock)
    : UinputEventSink(nullptr, nullptr, {penFd, mouseFd, keyboardFd}, rootGeometry, rootGeometry, clock)
{
}

UinputEventSink::UinputEventSink(std::unique_ptr<UinputDevices> devices, Displays* displays, std::array<int, 3> fds,
                                 QRectF rootGeometry, QRectF mainDisplayInRoot, const Clock& clock)
    : m_devices(std::move(devices))
    , m_displays(displays)
    , m_fds(fds)
    , m_encoder(clock, desktopDoubleClickInterval(), rootGeometry, mainDisplayInRoot)
{
}

UinputEventSink::~UinputEventSink() = default;

bool UinputEventSink::post(const SyntheticEvent& event)
{
    // Clearing keeps the buffer's room, so the encoder writes into storage left from earlier
    // posts.
    m_frames.clear();
    return writeEncoded(m_encoder.encode(event, m_frames), event.type);
}

bool UinputEventSink::postTabletPoint(const TabletPoint& point)
{
    m_frames.clear();
    return writeEncoded(m_encoder.encode(point, m_frames), point.type);
}

bool UinputEventSink::writeEncoded(bool expressed, std::uint32_t type)
{
    if (m_frames.overflowed())
        qCWarning(lvLinux) << "event of type" << type << "makes more than" << UinputFrames::kCapacity
                           << "input events for one device; the rest is not written";
    // One write() per device, in the order the devices' first frames came, so held modifiers reach the
    // desktop before the pointer event they modify.
    bool written = !m_frames.overflowed();
    // writeFrames is called before the && so every device is still written after an earlier one
    // fails.
    for (const UinputDevice device : m_frames.devices())
        written = writeFrames(device) && written;
    // An event the encoder cannot express writes whatever frames it produced and still returns
    // false.
    return expressed && written;
}

bool UinputEventSink::writeFrames(UinputDevice device)
{
    const std::span<const input_event> frames = m_frames.frames(device);
    const auto* data = reinterpret_cast<const char*>(frames.data());
    std::size_t left = frames.size_bytes();
    while (left > 0) {
        // Partial writes advance data and loop until every byte of the device's frames is written;
        // an interrupted write is simply retried.
        const ssize_t n = ::write(m_fds[deviceIndex(device)], data, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero return counts as failure too, so the loop cannot spin without progress.
        if (n <= 0) {
            // Once per run of failures: the engine logs every refused event itself.
            if (!m_writeFailing)
                qCWarning(lvLinux) << "virtual" << deviceWord(device) << ": write failed:" << std::strerror(errno);
            m_writeFailing = true;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // Success ends the run of failures, so the next failure is logged again.
    m_writeFailing = false;
    return true;
}

// On X11 with Qt's device-independent pixels at scale 1 the cursor position is in root-window pixels.
QPointF UinputEventSink::pointerLocationInRoot() const { return desktopPointerLocation(); }

Duration UinputEventSink::doubleClickInterval() const { return desktopDoubleClickInterval(); }

// On X11 with Qt's device-independent pixels at scale 1 the cursor position is in root-window pixels.
QPointF UinputEventSink::desktopPointerLocation() { return QCursor::pos(); }

Duration UinputEventSink::desktopDoubleClickInterval()
{
    // Without a QGuiApplication the style hints are not consulted and the 400 ms default is used.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return kDefaultDoubleClickInterval;
    return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void UinputEventSink::rootGeometryChanged(QRectF rootGeometry)
{
    // The main display comes from the current display list, or is the root itself when the sink
    // has no Displays.
    const QRectF main = m_displays ? mainDisplayOf(m_displays->displays()) : rootGeometry;
    // The pen is recreated only when the extent actually changed. If that fails, the encoder keeps
    // the old root, matching the old pen's axis ranges, but still takes the new main display.
    if (m_devices && rootGeometry != m_encoder.rootGeometry()) {
        const Result<void> recreated = m_devices->recreatePen(rootGeometry);
        if (!recreated) {
            qCWarning(lvLinux) << "the virtual pen is kept over the old root extent:" << recreated.error();
            m_encoder.setGeometry(m_encoder.rootGeometry(), main);
            return;
        }
        // The new pen has its own descriptor; the old one belonged to the pen just destroyed.
        m_fds[deviceIndex(UinputDevice::Pen)] = m_devices->fd(UinputDevice::Pen);
    }
    m_encoder.setGeometry(rootGeometry, main);
}

QRectF UinputEventSink::rootGeometryOf(const std::vector<DisplayInfo>& displays)
{
    // Uniting with a null rect yields the other rect, so (0,0 1920x1080) and (1920,0 1280x1024)
    // give a root of (0,0 3200x1080).
    QRectF root;
    for (const DisplayInfo& display : displays)
        root |= display.frame;
    return root;
}

} // namespace lv::platform
