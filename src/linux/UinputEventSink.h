#pragma once

#include "linux/UinputFrameEncoder.h"
#include "platform/Displays.h"
#include "platform/EventSink.h"

#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace lv::platform {

class UinputDevices;

// Posts synthetic input to the desktop through a virtual pen, mouse and keyboard: each event is
// encoded into input_event frames and written with one write() per device. Main thread.
class UinputEventSink final : public EventSink {
public:
    // The three virtual devices on /dev/uinput, the pen over the displays' root extent; none, with
    // `error` naming what failed, when it cannot be written. `displays` outlives the sink.
    static std::unique_ptr<UinputEventSink> create(Displays& displays, const Clock& clock, QString& error);
    // Writes the same frames to descriptors the caller owns (a pipe in the benchmark); one descriptor
    // per device. Event space starts at the root's top-left corner.
    UinputEventSink(int penFd, int mouseFd, int keyboardFd, QRectF rootGeometry, const Clock& clock);
    ~UinputEventSink() override;

    // False when a write failed or the event cannot be expressed.
    bool post(const SyntheticEvent& event) override;
    // Encodes the sample straight into the pen's frames; the same frames as its event's.
    bool postTabletPoint(const TabletPoint& point) override;
    QPointF pointerLocationInRoot() const override;
    Duration doubleClickInterval() const override;

    // The displays changed: the pen is made anew over the new root extent, and event space follows the
    // main display.
    void rootGeometryChanged(QRectF rootGeometry);

    // The desktop's pointer in root-window pixels, and its double-click interval.
    static QPointF desktopPointerLocation();
    static Duration desktopDoubleClickInterval();

    // The extent the pen is mapped over: the union of the displays' frames.
    static QRectF rootGeometryOf(const std::vector<DisplayInfo>& displays);

private:
    UinputEventSink(std::unique_ptr<UinputDevices> devices, Displays* displays, std::array<int, 3> fds,
                    QRectF rootGeometry, QRectF mainDisplayInRoot, const Clock& clock);
    // The frames of the event of this type just encoded, one write() per device; false when the event
    // was not expressed or a write failed.
    bool writeEncoded(bool expressed, std::uint32_t type);
    // The device's frames of the event being posted, with as many write() calls as it takes.
    bool writeFrames(UinputDevice device);

    // None when writing to the caller's descriptors.
    std::unique_ptr<UinputDevices> m_devices;
    Displays* m_displays;
    std::array<int, 3> m_fds;
    UinputFrameEncoder m_encoder;
    // The frames of the event being posted, in room kept for the next, so posting never allocates.
    UinputFrames m_frames;
    bool m_writeFailing = false;
};

} // namespace lv::platform
