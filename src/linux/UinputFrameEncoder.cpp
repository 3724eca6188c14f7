/*
 * Translates synthetic events and tablet samples into input_event frames for the virtual pen,
 * mouse and keyboard. It keeps the state needed to send only transitions: keys and flag-held
 * modifiers that are down, mouse buttons that are down, and whether the pen is in proximity,
 * touching or past a posted click. encode() dispatches by type. Keys go to the keyboard after a
 * modifier sync, proximity and tablet samples go to the pen, left clicks while the pen is in
 * proximity become touches, and other buttons and scrolls go to the mouse. Pen positions are
 * clamped to the axis ranges enabledCodes and absInfo gave the devices, so setGeometry must follow
 * every root change.
 */
#include "linux/UinputFrameEncoder.h"

#include "common/core/VirtualKeyTable.h"
#include "linux/LinuxLog.h"
#include "platform/RateLimitedLog.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace lv::platform {
namespace {

// Pairs an event flag bit with the left-side key it holds down.
struct ModifierKey {
    std::uint64_t flag;
    std::uint16_t key;
};

// Indexed as the encoder's flag-held modifier bits.
constexpr std::array<ModifierKey, 4> kModifierKeys = {{
    {0x20000, KEY_LEFTSHIFT},
    {0x40000, KEY_LEFTCTRL},
    {0x80000, KEY_LEFTALT},
    {0x100000, KEY_LEFTMETA},
}};

// The modifier flags are neighbouring bits in the table's order, so the flags held compare with the
// encoder's bits at once.
static_assert([] {
    // Each table entry's flag must be bit kFirstModifierFlagBit + m, so reordering the table or
    // the flags fails to compile.
    for (std::size_t m = 0; m < kModifierKeys.size(); ++m) {
        if (kModifierKeys[m].flag != std::uint64_t(1) << (UinputFrameEncoder::kFirstModifierFlagBit + m))
            return false;
    }
    return true;
}());

// Indexed by event.mouseButton; encode rejects indices outside this table before encodeButton
// reads it.
constexpr std::array<std::uint16_t, 3> kMouseButtonCodes = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE};

// Keeps REL_WHEEL_HI_RES within 32 bits.
constexpr std::int32_t kMaxWheelLines =
    std::numeric_limits<std::int32_t>::max() / UinputFrameEncoder::kWheelHighResolutionPerLine;

// NaN and infinities become the fallback, so the clamps that follow never see NaN.
inline double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// What std::lround gives (halves away from zero), without its library call on every sample's axes.
// Only for values already clamped well inside the int32 range: the difference to the truncated value
// is then exact.
inline std::int32_t roundClamped(double value)
{
    // Examples: 2.5 gives 2 plus 1 = 3; -2.5 gives -2 minus 1 = -3; 2.4 stays 2.
    const auto whole = static_cast<std::int32_t>(value);
    const double rest = value - whole;
    return whole + static_cast<std::int32_t>(rest >= 0.5) - static_cast<std::int32_t>(rest <= -0.5);
}

// The fraction is clamped to [-1, 1] before scaling, so the result stays within ±kTiltMaxDegrees;
// NaN gives 0.
inline std::int32_t tiltDegrees(double fraction)
{
    return roundClamped(std::clamp(finiteOr(fraction, 0), -1.0, 1.0) * UinputFrameEncoder::kTiltMaxDegrees);
}

// The largest position on an axis: the desktop scales [0, maximum + 1) onto the root's pixels.
std::int32_t axisMaximum(double extent)
{
    // Example: an extent of 1920 gives 1919, positions 0 to 1919. An extent of 0, 1 or NaN gives
    // 1, so the maximum is never below 1.
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(finiteOr(extent, 0))) - 1);
}

inline std::int32_t axisValue(double offset, std::int32_t maximum)
{
    // Offsets outside the root clamp to its edges rather than wrap.
    return roundClamped(std::clamp(finiteOr(offset, 0), 0.0, static_cast<double>(maximum)));
}

// The field's value; none when the event does not carry it.
inline const double* fieldValue(const EventFields& fields, std::uint32_t number)
{
    const auto found = fields.find(number);
    return found != fields.end() ? &found->second : nullptr;
}

inline double fieldOr(const EventFields& fields, std::uint32_t number, double fallback)
{
    const double* value = fieldValue(fields, number);
    return value ? *value : fallback;
}

// A touch keeps its pressure above the floor, so the tip stays down however lightly it presses.
inline std::int32_t touchPressure(double pressure)
{
    using E = UinputFrameEncoder;
    // Pressure 0 maps to kPressureFloor and 1 to kPressureMax, with values in between scaled over
    // the gap between them.
    return E::kPressureFloor
         + roundClamped(std::clamp(finiteOr(pressure, 0), 0.0, 1.0) * (E::kPressureMax - E::kPressureFloor));
}

bool isButtonDown(std::uint32_t type)
{
    return type == EventType::kLeftMouseDown || type == EventType::kRightMouseDown
        || type == EventType::kOtherMouseDown;
}

} // namespace

// Asked for by every pen frame.
inline QPoint UinputFrameEncoder::penPosition(const QPointF& eventPosition) const
{
    // Maps event space to root coordinates, then makes them relative to the root's top-left
    // corner, which is axis position 0.
    const QPointF root = m_spaces.rootFromEvent(eventPosition);
    return {axisValue(root.x() - m_root.x(), m_maximumX), axisValue(root.y() - m_root.y(), m_maximumY)};
}

UinputFrameEncoder::UinputFrameEncoder(const Clock& clock, Duration doubleClickInterval, QRectF rootGeometry,
                                       QRectF mainDisplayInRoot)
    : m_clock(clock)
    , m_doubleClickInterval(doubleClickInterval)
    , m_root(rootGeometry)
    , m_maximumX(axisMaximum(rootGeometry.width()))
    , m_maximumY(axisMaximum(rootGeometry.height()))
    , m_spaces(mainDisplayInRoot)
{
}

void UinputFrameEncoder::setGeometry(QRectF rootGeometry, QRectF mainDisplayInRoot)
{
    // Event space always follows the main display. Pen state is reset only when the root changed,
    // so the next sample enters proximity anew.
    m_spaces = CoordinateSpaces(mainDisplayInRoot);
    if (rootGeometry == m_root)
        return;
    m_root = rootGeometry;
    m_maximumX = axisMaximum(rootGeometry.width());
    m_maximumY = axisMaximum(rootGeometry.height());
    m_inProximity = false;
    m_touching = false;
    m_touchSpent = false;
    m_droppingClickUp = false;
    m_hasRelease = false;
}

UinputFrameEncoder::PenSample UinputFrameEncoder::penSampleOf(const SyntheticEvent& event)
{
    // Absent tilt fields leave null pointers into event.fields, which are valid only while the
    // event lives.
    return {event.type, event.position, fieldOr(event.fields, EventField::kPressure, 0),
            fieldValue(event.fields, EventField::kTabletTiltX), fieldValue(event.fields, EventField::kTabletTiltY)};
}

// A pen sample's frame, written where the frames are kept.
inline void UinputFrameEncoder::penFrame(const PenSample& sample, bool touching, std::int32_t pressure,
                                         UinputFrames& frames)
{
    // room reserves kLongestPenFrame slots and is null when none are left; the sample then writes
    // nothing and no state changes.
    input_event* const frame = frames.room(UinputDevice::Pen, kLongestPenFrame);
    if (!frame)
        return;
    input_event* next = frame;
    const auto put = [&next](std::uint16_t type, std::uint16_t code, std::int32_t value) {
        next->type = type;
        next->code = code;
        next->value = value;
        ++next;
    };
    // BTN_TOUCH is written only on a change, and each lift records its time and position for the
    // double-click check.
    if (touching != m_touching) {
        put(EV_KEY, BTN_TOUCH, touching ? 1 : 0);
        if (!touching)
            noteRelease(sample.position);
        m_touching = touching;
    }
    const QPoint at = penPosition(sample.position);
    put(EV_ABS, ABS_X, at.x());
    put(EV_ABS, ABS_Y, at.y());
    put(EV_ABS, ABS_PRESSURE, pressure);
    // Event tilt y grows away from the user, the kernel's towards the user.
    if (sample.tiltX)
        put(EV_ABS, ABS_TILT_X, tiltDegrees(*sample.tiltX));
    if (sample.tiltY)
        put(EV_ABS, ABS_TILT_Y, -tiltDegrees(*sample.tiltY));
    put(EV_SYN, SYN_REPORT, 0);
    // Only the events actually put are counted, fewer than reserved when a tilt is absent.
    frames.added(UinputDevice::Pen, static_cast<std::size_t>(next - frame));
}

inline void UinputFrameEncoder::encodeTabletPoint(const PenSample& sample, UinputFrames& frames)
{
    // A sample that arrives out of proximity first gets the separate proximity frame.
    if (!m_inProximity)
        enterProximity(sample.position, frames);
    switch (sample.type) {
    case EventType::kLeftMouseDown:
        m_touchSpent = false;
        penFrame(sample, true, touchPressure(sample.pressure), frames);
        break;
    case EventType::kLeftMouseDragged:
        // Once a pen click has been posted, drags hover without touching until the next down or
        // up.
        if (m_touchSpent)
            penFrame(sample, false, 0, frames);
        else
            penFrame(sample, true, touchPressure(sample.pressure), frames);
        break;
    case EventType::kLeftMouseUp:
        m_touchSpent = false;
        penFrame(sample, false, 0, frames);
        break;
    // Moves and any other type hover with no pressure.
    default:
        penFrame(sample, false, 0, frames);
        break;
    }
}

bool UinputFrameEncoder::encode(const TabletPoint& point, UinputFrames& frames)
{
    // Modifiers are written before the pen so held keys reach the desktop first.
    modifierFrame(point.flags, frames);
    // A point without pressure gives 0, which touchPressure raises to the floor while touching;
    // tilts are always sent.
    encodeTabletPoint(
        {point.type, point.position, point.carriesPressure ? point.pressure : 0, &point.tiltX, &point.tiltY}, frames);
    return true;
}

bool UinputFrameEncoder::encode(const SyntheticEvent& event, UinputFrames& frames)
{
    switch (event.type) {
    case EventType::kKeyDown:
    case EventType::kKeyUp:
        return encodeKey(event, frames);
    case EventType::kTabletProximity:
        modifierFrame(event.flags, frames);
        encodeProximity(event.position, fieldOr(event.fields, EventField::kProximityEnter, 0) != 0, frames);
        return true;
    case EventType::kMouseMoved:
    case EventType::kLeftMouseDragged:
    case EventType::kLeftMouseDown:
    case EventType::kLeftMouseUp:
    case EventType::kRightMouseDown:
    case EventType::kRightMouseUp:
    case EventType::kOtherMouseDown:
    case EventType::kOtherMouseUp:
        break;
    case EventType::kScrollWheel:
        modifierFrame(event.flags, frames);
        encodeScroll(event, frames);
        return true;
    default:
        static lv::platform::RateLimitedLog unknownTypes(lvLinux, "events of a type without an equivalent");
        if (unknownTypes.admit())
            qCWarning(lvLinux) << "event type" << event.type << "has no equivalent, not posted";
        return false;
    }

    const double* const subtypeField = fieldValue(event.fields, EventField::kSubtype);
    const std::optional<double> subtype = subtypeField ? std::optional<double>(*subtypeField) : std::nullopt;
    const bool tabletEvent = subtype == EventSubtype::kTabletPoint || subtype == EventSubtype::kTabletProximity;
    // Plain moves are refused because the mouse never writes relative motion.
    if (!tabletEvent && (event.type == EventType::kMouseMoved || event.type == EventType::kLeftMouseDragged)) {
        static lv::platform::RateLimitedLog plainMoves(lvLinux, "pointer moves without tablet data");
        if (plainMoves.admit())
            qCWarning(lvLinux) << "a pointer move without tablet data is not posted";
        return false;
    }
    // Button indices are checked only for non-tablet events, the only ones that reach
    // encodeButton.
    if (!tabletEvent
        && (event.mouseButton < 0 || event.mouseButton >= static_cast<std::int32_t>(kMouseButtonCodes.size()))) {
        static lv::platform::RateLimitedLog unknownButtons(lvLinux, "mouse buttons without an equivalent");
        if (unknownButtons.admit())
            qCWarning(lvLinux) << "mouse button" << event.mouseButton << "has no equivalent, not posted";
        return false;
    }
    modifierFrame(event.flags, frames);
    // Order of choice: proximity subtype, point subtype, left button while the pen is in proximity
    // as a pen click, else a mouse button.
    if (subtype == EventSubtype::kTabletProximity)
        encodeProximity(event.position, fieldOr(event.fields, EventField::kProximityEnter, 0) != 0, frames);
    else if (subtype == EventSubtype::kTabletPoint)
        encodeTabletPoint(penSampleOf(event), frames);
    else if (event.mouseButton == kLeftButton && m_inProximity)
        encodePenClick(event, frames);
    else
        encodeButton(event, frames);
    return true;
}

bool UinputFrameEncoder::encode(const SyntheticEvent& event, std::vector<UinputWrite>& writes)
{
    // A fresh buffer per call, unlike the sink's reused one.
    UinputFrames frames;
    const bool expressed = encode(event, frames);
    frames.appendTo(writes);
    return expressed;
}

bool UinputFrameEncoder::encodeKey(const SyntheticEvent& event, UinputFrames& frames)
{
    const std::optional<std::uint16_t> key = VirtualKeyTable::linuxKeyCode(event.keyCode);
    // Codes at or beyond KEY_CNT are refused before they could index m_keysDown.
    if (!key || *key >= KEY_CNT) {
        warnUnknownKey(event.keyCode);
        return false;
    }
    // Modifier keys and the key share one SYN_REPORT; a repeated key-down writes nothing but still
    // counts as expressed.
    bool wrote = syncModifiers(event.flags, frames);
    wrote = setKey(*key, event.type == EventType::kKeyDown, frames) || wrote;
    if (wrote)
        frames.sync(UinputDevice::Keyboard);
    return true;
}

// The flags of each event say which modifiers are held while it happens; a modifier that is also
// down as a key of its own goes up only when both let go of it.
bool UinputFrameEncoder::syncModifiers(std::uint64_t flags, UinputFrames& frames)
{
    if (!modifiersChange(flags))
        return false;
    bool wrote = false;
    for (std::size_t m = 0; m < kModifierKeys.size(); ++m) {
        const bool wanted = (flags & kModifierKeys[m].flag) != 0;
        if (wanted == m_flagModifiers[m])
            continue;
        const std::uint16_t key = kModifierKeys[m].key;
        // A modifier also down as its own key stays down: with Shift pressed as a key, clearing
        // the shift flag leaves isKeyDown true, so nothing is written.
        const bool wasDown = isKeyDown(key);
        m_flagModifiers[m] = wanted;
        if (isKeyDown(key) != wasDown) {
            frames.push(UinputDevice::Keyboard, EV_KEY, key, wanted ? 1 : 0);
            wrote = true;
        }
    }
    return wrote;
}

void UinputFrameEncoder::writeModifierFrame(std::uint64_t flags, UinputFrames& frames)
{
    if (syncModifiers(flags, frames))
        frames.sync(UinputDevice::Keyboard);
}

bool UinputFrameEncoder::setKey(std::uint16_t code, bool down, UinputFrames& frames)
{
    // The same rule from the other side: releasing a key still held by a flag writes nothing.
    const bool wasDown = isKeyDown(code);
    m_keysDown[code] = down;
    if (isKeyDown(code) == wasDown)
        return false;
    frames.push(UinputDevice::Keyboard, EV_KEY, code, down ? 1 : 0);
    return true;
}

bool UinputFrameEncoder::isKeyDown(std::uint16_t code) const
{
    if (m_keysDown[code])
        return true;
    for (std::size_t m = 0; m < kModifierKeys.size(); ++m) {
        if (m_flagModifiers[m] && kModifierKeys[m].key == code)
            return true;
    }
    return false;
}

void UinputFrameEncoder::encodeProximity(const QPointF& position, bool enter, UinputFrames& frames)
{
    if (enter) {
        if (!m_inProximity)
            enterProximity(position, frames);
        return;
    }
    if (!m_inProximity)
        return;
    // Leaving proximity while touching lifts the tip in the same frame and records the lift for
    // the double-click check.
    if (m_touching) {
        frames.push(UinputDevice::Pen, EV_KEY, BTN_TOUCH, 0);
        noteRelease(position);
    }
    frames.push(UinputDevice::Pen, EV_ABS, ABS_PRESSURE, 0);
    frames.push(UinputDevice::Pen, EV_KEY, BTN_TOOL_PEN, 0);
    frames.sync(UinputDevice::Pen);
    m_inProximity = false;
    m_touching = false;
    m_touchSpent = false;
}

void UinputFrameEncoder::enterProximity(const QPointF& position, UinputFrames& frames)
{
    // A frame of its own with no pressure, so the desktop never takes a touch's pressure for the
    // resting pressure of a worn tip.
    const QPoint at = penPosition(position);
    frames.push(UinputDevice::Pen, EV_KEY, BTN_TOOL_PEN, 1);
    frames.push(UinputDevice::Pen, EV_ABS, ABS_X, at.x());
    frames.push(UinputDevice::Pen, EV_ABS, ABS_Y, at.y());
    frames.push(UinputDevice::Pen, EV_ABS, ABS_PRESSURE, 0);
    frames.sync(UinputDevice::Pen);
    m_inProximity = true;
    m_touching = false;
}

// The pen's double-click assist posts its clicks after the first touch was already posted as a
// click: the pair that stands for that touch is dropped, so the desktop counts two clicks in all.
void UinputFrameEncoder::encodePenClick(const SyntheticEvent& event, UinputFrames& frames)
{
    const PenSample sample = penSampleOf(event);
    if (event.type == EventType::kLeftMouseDown) {
        m_droppingClickUp = false;
        // A missing click state counts as 1, a first click.
        const bool secondClick = fieldOr(event.fields, EventField::kClickState, 1) == 2;
        // Example: a lift at (100,100) 200 ms ago and an assist down at (101,100) with click state
        // 1, within the interval and distance, drops this down and its up; the following
        // click-state-2 down posts a touch.
        if (!secondClick && followsLastRelease(event.position)) {
            m_droppingClickUp = true;
            return;
        }
        penFrame(sample, true, touchPressure(sample.pressure), frames);
    } else {
        if (m_droppingClickUp) {
            m_droppingClickUp = false;
            return;
        }
        penFrame(sample, false, 0, frames);
    }
    // Marks the touch spent so later drags hover instead of pressing.
    m_touchSpent = true;
}

void UinputFrameEncoder::encodeButton(const SyntheticEvent& event, UinputFrames& frames)
{
    const auto index = static_cast<std::size_t>(event.mouseButton);
    const bool down = isButtonDown(event.type);
    // A repeated down or up for a button already in that state writes nothing.
    if (m_mouseButtonsDown[index] == down)
        return;
    m_mouseButtonsDown[index] = down;
    frames.push(UinputDevice::Mouse, EV_KEY, kMouseButtonCodes[index], down ? 1 : 0);
    frames.sync(UinputDevice::Mouse);
}

void UinputFrameEncoder::encodeScroll(const SyntheticEvent& event, UinputFrames& frames)
{
    // Zero lines write no frame; larger counts are clamped so the high-resolution product fits in
    // 32 bits.
    const std::int32_t lines = std::clamp(event.scrollLines, -kMaxWheelLines, kMaxWheelLines);
    if (lines == 0)
        return;
    frames.push(UinputDevice::Mouse, EV_REL, REL_WHEEL, lines);
    frames.push(UinputDevice::Mouse, EV_REL, REL_WHEEL_HI_RES, lines * kWheelHighResolutionPerLine);
    frames.sync(UinputDevice::Mouse);
}

void UinputFrameEncoder::noteRelease(const QPointF& position)
{
    m_hasRelease = true;
    m_lastReleaseTime = m_clock.now();
    m_lastReleasePosition = position;
}

bool UinputFrameEncoder::followsLastRelease(const QPointF& position) const
{
    // The distance test is per axis, a square of side twice kDoubleClickDistance around the last
    // lift, in event coordinates.
    return m_hasRelease && m_clock.now() - m_lastReleaseTime <= m_doubleClickInterval
        && std::abs(position.x() - m_lastReleasePosition.x()) <= kDoubleClickDistance
        && std::abs(position.y() - m_lastReleasePosition.y()) <= kDoubleClickDistance;
}

void UinputFrameEncoder::warnUnknownKey(std::int32_t keyCode)
{
    // Each unknown key code is warned about once per encoder.
    if (std::find(m_reportedKeyCodes.begin(), m_reportedKeyCodes.end(), keyCode) != m_reportedKeyCodes.end())
        return;
    m_reportedKeyCodes.push_back(keyCode);
    qCWarning(lvLinux) << "key code" << keyCode << "has no Linux key, not posted";
}

std::vector<UinputCode> UinputFrameEncoder::enabledCodes(UinputDevice device)
{
    // Every device gets SYN_REPORT, the frame terminator the encoder writes.
    std::vector<UinputCode> codes = {{EV_SYN, SYN_REPORT}};
    switch (device) {
    case UinputDevice::Pen:
        // The stylus buttons class the device as a pen tablet; pen-button functions reach the desktop
        // as mouse buttons or keys.
        codes.insert(codes.end(), {{EV_KEY, BTN_TOOL_PEN},
                                   {EV_KEY, BTN_TOUCH},
                                   {EV_KEY, BTN_STYLUS},
                                   {EV_KEY, BTN_STYLUS2},
                                   {EV_ABS, ABS_X},
                                   {EV_ABS, ABS_Y},
                                   {EV_ABS, ABS_PRESSURE},
                                   {EV_ABS, ABS_TILT_X},
                                   {EV_ABS, ABS_TILT_Y}});
        break;
    case UinputDevice::Mouse:
        for (const std::uint16_t button : kMouseButtonCodes)
            codes.push_back({EV_KEY, button});
        // Relative motion is never written, but without it the desktop does not take the device for
        // a mouse and ignores its buttons.
        codes.insert(codes.end(), {{EV_REL, REL_X},
                                   {EV_REL, REL_Y},
                                   {EV_REL, REL_WHEEL},
                                   {EV_REL, REL_HWHEEL},
                                   {EV_REL, REL_WHEEL_HI_RES},
                                   {EV_REL, REL_HWHEEL_HI_RES}});
        break;
    case UinputDevice::Keyboard:
        for (const VirtualKeyTable::Entry& entry : VirtualKeyTable::entries())
            codes.push_back({EV_KEY, entry.linuxKey});
        // Modifier keys are added only if the key table did not already list them, so no code
        // appears twice.
        for (const ModifierKey& modifier : kModifierKeys) {
            if (std::find(codes.begin(), codes.end(), UinputCode{EV_KEY, modifier.key}) == codes.end())
                codes.push_back({EV_KEY, modifier.key});
        }
        break;
    }
    return codes;
}

input_absinfo UinputFrameEncoder::absInfo(std::uint16_t axis, const QRectF& rootGeometry)
{
    // Zero-initialised, so axes without a case get an all-zero range and X and Y start at 0.
    input_absinfo info{};
    switch (axis) {
    case ABS_X:
        info.maximum = axisMaximum(rootGeometry.width());
        info.resolution = kPositionUnitsPerMillimetre;
        break;
    case ABS_Y:
        info.maximum = axisMaximum(rootGeometry.height());
        info.resolution = kPositionUnitsPerMillimetre;
        break;
    case ABS_PRESSURE:
        info.maximum = kPressureMax;
        break;
    case ABS_TILT_X:
    case ABS_TILT_Y:
        info.minimum = -kTiltMaxDegrees;
        info.maximum = kTiltMaxDegrees;
        info.resolution = kTiltUnitsPerRadian;
        break;
    default:
        break;
    }
    return info;
}

} // namespace lv::platform
