#pragma once

#include "linux/UinputEventSink.h"
#include "platform/Displays.h"
#include "platform/EventSink.h"

#include <QRectF>

#include <memory>
#include <optional>

namespace lv::platform {

// The desktop session's sink: the virtual input devices, made as soon as /dev/uinput can be written.
// Access is often granted while the application runs (the udev rule applied, the user added to a
// group), so a post without devices tries to make them again, at most once a second, and fails until
// they exist. Main thread.
class DesktopEventSink final : public EventSink {
public:
    // `displays` and `clock` outlive the sink.
    DesktopEventSink(Displays& displays, const Clock& clock);

    bool post(const SyntheticEvent& event) override;
    bool postTabletPoint(const TabletPoint& point) override;
    QPointF pointerLocationInRoot() const override;
    Duration doubleClickInterval() const override;

    // The displays changed; devices made later use the new extent anyway.
    void rootGeometryChanged(QRectF rootGeometry);
    bool hasDevices() const { return m_devices != nullptr; }

private:
    // The devices, made again first when they are missing and the last attempt is a while ago.
    UinputEventSink* madeDevices();
    void makeDevices();

    Displays& m_displays;
    const Clock& m_clock;
    std::unique_ptr<UinputEventSink> m_devices;
    std::optional<Duration> m_lastAttempt;
};

} // namespace lv::platform
