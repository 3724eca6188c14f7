#pragma once

#include "common/core/CoordinateSpaces.h"
#include "linux/UinputFrames.h"
#include "platform/Clock.h"
#include "platform/SyntheticEvent.h"
#include "platform/TabletPoint.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <linux/input.h>

#include <bitset>
#include <cstdint>
#include <vector>

namespace lv::platform {

// An event type and code a virtual device is created with.
struct UinputCode {
    std::uint16_t type;
    std::uint16_t code;

    bool operator==(const UinputCode&) const = default;
};

// Turns synthetic events into the input_event frames of a virtual pen, mouse and keyboard, keeping
// the state those devices are in (pen in proximity and touching, buttons and keys held). Pure: it
// writes nothing itself, so the whole translation is checked without /dev/uinput. Main thread.
class UinputFrameEncoder {
public:
    static constexpr std::int32_t kPressureMax = 8191;
    // Desktop stacks take the tip from pressure thresholds a few per cent up the range; a touch never
    // goes below this, so it cannot read as a hover.
    static constexpr std::int32_t kPressureFloor = kPressureMax * 6 / 100;
    static constexpr std::int32_t kTiltMaxDegrees = 90;
    // Pen positions are root-window pixels; about 100 dpi gives the desktop a plausible pen size.
    static constexpr std::int32_t kPositionUnitsPerMillimetre = 4;
    // Tilt is in degrees; the kernel gives tilt resolutions in units per radian.
    static constexpr std::int32_t kTiltUnitsPerRadian = 57;
    static constexpr std::int32_t kWheelHighResolutionPerLine = 120;
    // Double-click pairs closer than this to the last touch release follow that release.
    static constexpr double kDoubleClickDistance = 2.0;

    // `rootGeometry` is the extent the pen is mapped over, `mainDisplayInRoot` the display whose
    // top-left corner is the origin of event space; both in root-window pixels.
    UinputFrameEncoder(const Clock& clock, Duration doubleClickInterval, QRectF rootGeometry, QRectF mainDisplayInRoot);

    // Adds the frames for one event, each device's group ended by SYN_REPORT. False, with nothing
    // added, when the event has no equivalent on the virtual devices.
    bool encode(const SyntheticEvent& event, UinputFrames& frames);
    // The same frames appended in the order they were made.
    bool encode(const SyntheticEvent& event, std::vector<UinputWrite>& writes);
    // Adds the frames of one pen sample: the same as for the event the sample stands for.
    bool encode(const TabletPoint& point, UinputFrames& frames);

    // Event space follows the main display. A new root extent means a new pen device, so the pen
    // starts out of proximity again.
    void setGeometry(QRectF rootGeometry, QRectF mainDisplayInRoot);
    const QRectF& rootGeometry() const { return m_root; }

    // Every code encode() can write to the device, and the ones the desktop needs to class it.
    static std::vector<UinputCode> enabledCodes(UinputDevice device);
    // The range of a pen axis (ABS_X, ABS_Y, ABS_PRESSURE, ABS_TILT_X, ABS_TILT_Y) over the root extent.
    static input_absinfo absInfo(std::uint16_t axis, const QRectF& rootGeometry);

    // Shift, Control, Alt and Meta are the flags from this bit on, in that order.
    static constexpr unsigned kFirstModifierFlagBit = 17;

private:
    // Shift, Control, Alt and Meta.
    static constexpr std::size_t kModifierCount = 4;

    // The touch change, the axes and SYN_REPORT.
    static constexpr std::size_t kLongestPenFrame = 7;

    // What a pen frame is made of: a TabletPoint's values as they are, or an event's read once out of
    // its fields. An event may leave the tilts out, and its frame then does too.
    struct PenSample {
        std::uint32_t type;
        QPointF position;
        // The touch's pressure, 0 to 1; 0 where the event carries no EventField::kPressure.
        double pressure;
        const double* tiltX;
        const double* tiltY;
    };
    static PenSample penSampleOf(const SyntheticEvent& event);

    bool encodeKey(const SyntheticEvent& event, UinputFrames& frames);
    void encodeProximity(const QPointF& position, bool enter, UinputFrames& frames);
    void encodeTabletPoint(const PenSample& sample, UinputFrames& frames);
    void encodeButton(const SyntheticEvent& event, UinputFrames& frames);
    void encodePenClick(const SyntheticEvent& event, UinputFrames& frames);
    void encodeScroll(const SyntheticEvent& event, UinputFrames& frames);

    // Presses and releases the flag-held modifiers; true when it appended a write.
    bool syncModifiers(std::uint64_t flags, UinputFrames& frames);
    // Whether the flags hold other modifiers than the ones held now; most events hold what the one
    // before held.
    bool modifiersChange(std::uint64_t flags) const
    {
        return ((flags >> kFirstModifierFlagBit) & ((1U << kModifierCount) - 1)) != m_flagModifiers.to_ulong();
    }
    // The modifier changes an event's flags call for, as a keyboard frame of their own.
    void modifierFrame(std::uint64_t flags, UinputFrames& frames)
    {
        if (modifiersChange(flags))
            writeModifierFrame(flags, frames);
    }
    void writeModifierFrame(std::uint64_t flags, UinputFrames& frames);
    bool setKey(std::uint16_t code, bool down, UinputFrames& frames);
    bool isKeyDown(std::uint16_t code) const;
    void enterProximity(const QPointF& position, UinputFrames& frames);
    // One pen frame at the sample's position: BTN_TOUCH when the touch changes, the axes, SYN_REPORT.
    void penFrame(const PenSample& sample, bool touching, std::int32_t pressure, UinputFrames& frames);
    void noteRelease(const QPointF& position);
    bool followsLastRelease(const QPointF& position) const;
    QPoint penPosition(const QPointF& eventPosition) const;
    void warnUnknownKey(std::int32_t keyCode);

    const Clock& m_clock;
    Duration m_doubleClickInterval;
    QRectF m_root;
    // The largest position on each pen axis over the root extent.
    std::int32_t m_maximumX = 1;
    std::int32_t m_maximumY = 1;
    CoordinateSpaces m_spaces;

    bool m_inProximity = false;
    bool m_touching = false;
    // After a double click on the pen, the rest of that touch moves without pressing again.
    bool m_touchSpent = false;
    // The first pair of a double click that follows a posted click is dropped, down and up.
    bool m_droppingClickUp = false;
    bool m_hasRelease = false;
    Duration m_lastReleaseTime{0};
    QPointF m_lastReleasePosition;

    // Keys down through key events, and modifiers held because an event's flags named them.
    std::bitset<KEY_CNT> m_keysDown;
    std::bitset<kModifierCount> m_flagModifiers;
    std::bitset<3> m_mouseButtonsDown;
    std::vector<std::int32_t> m_reportedKeyCodes;
};

} // namespace lv::platform
