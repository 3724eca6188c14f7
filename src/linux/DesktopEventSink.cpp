/*
 * Puts a retrying front on the uinput devices. Each post goes through madeDevices, which makes the
 * devices when none exist and the last attempt is at least a second old, then forwards the event.
 * A post returns false while there are no devices. The pointer location and the double-click
 * interval come from static calls that need no devices.
 */
#include "linux/DesktopEventSink.h"

#include "linux/LinuxLog.h"

#include <QDebug>

namespace lv::platform {
namespace {

constexpr Duration kRetryInterval = seconds(1.0);

} // namespace

DesktopEventSink::DesktopEventSink(Displays& displays, const Clock& clock) : m_displays(displays), m_clock(clock)
{
    makeDevices();
}

void DesktopEventSink::makeDevices()
{
    // The time is stamped before the attempt, so each failed attempt starts a new one-second wait.
    m_lastAttempt = m_clock.now();
    QString error;
    m_devices = UinputEventSink::create(m_displays, m_clock, error);
    if (m_devices)
        qCInfo(lvLinux, "virtual pen, mouse and keyboard ready");
    else
        qCWarning(lvLinux,
                  "no virtual input devices (%s); the tablet moves nothing until access to "
                  "/dev/uinput is granted (see the device-access help)",
                  qPrintable(error));
}

UinputEventSink* DesktopEventSink::madeDevices()
{
    // For example, after a failed attempt at 10.0 s, a post at 10.4 s returns false without
    // retrying, and a post at 11.0 s tries again.
    if (!m_devices && (!m_lastAttempt || m_clock.now() - *m_lastAttempt >= kRetryInterval))
        makeDevices();
    return m_devices.get();
}

bool DesktopEventSink::post(const SyntheticEvent& event)
{
    UinputEventSink* const sink = madeDevices();
    return sink && sink->post(event);
}

bool DesktopEventSink::postTabletPoint(const TabletPoint& point)
{
    UinputEventSink* const sink = madeDevices();
    return sink && sink->postTabletPoint(point);
}

QPointF DesktopEventSink::pointerLocationInRoot() const { return UinputEventSink::desktopPointerLocation(); }

Duration DesktopEventSink::doubleClickInterval() const { return UinputEventSink::desktopDoubleClickInterval(); }

void DesktopEventSink::rootGeometryChanged(QRectF rootGeometry)
{
    if (m_devices)
        m_devices->rootGeometryChanged(rootGeometry);
}

} // namespace lv::platform
