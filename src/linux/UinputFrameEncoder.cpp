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

constexpr double kSubtypeTabletPoint = 1;
constexpr double kSubtypeTabletProximity = 2;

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
constexpr unsigned kFirstModifierFlagBit = 17;
static_assert([] {
    for (std::size_t m = 0; m < kModifierKeys.size(); ++m) {
        if (kModifierKeys[m].flag != std::uint64_t(1) << (kFirstModifierFlagBit + m))
            return false;
    }
    return true;
}());

constexpr std::array<std::uint16_t, 3> kMouseButtonCodes = {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE};

// Keeps REL_WHEEL_HI_RES within 32 bits.
constexpr std::int32_t kMaxWheelLines =
    std::numeric_limits<std::int32_t>::max() / UinputFrameEncoder::kWheelHighResolutionPerLine;

void push(std::vector<UinputWrite>& writes, UinputDevice device, std::uint16_t type, std::uint16_t code,
          std::int32_t value)
{
    writes.push_back({device, type, code, value});
}

void sync(std::vector<UinputWrite>& writes, UinputDevice device) { push(writes, device, EV_SYN, SYN_REPORT, 0); }

double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// What std::lround gives (halves away from zero), without its library call on every sample's axes.
// Only for values already clamped well inside the int32 range: the difference to the truncated value
// is then exact.
std::int32_t roundClamped(double value)
{
    const auto whole = static_cast<std::int32_t>(value);
    const double rest = value - whole;
    if (rest >= 0.5)
        return whole + 1;
    if (rest <= -0.5)
        return whole - 1;
    return whole;
}

// A touch keeps its pressure above the floor, so the tip stays down however lightly it presses.
std::int32_t touchPressure(const std::optional<double>& field)
{
    const double pressure = std::clamp(finiteOr(field.value_or(0), 0), 0.0, 1.0);
    using E = UinputFrameEncoder;
    return E::kPressureFloor + roundClamped(pressure * (E::kPressureMax - E::kPressureFloor));
}

std::int32_t tiltDegrees(double fraction)
{
    return roundClamped(std::clamp(finiteOr(fraction, 0), -1.0, 1.0) * UinputFrameEncoder::kTiltMaxDegrees);
}

// The largest position on an axis: the desktop scales [0, maximum + 1) onto the root's pixels.
std::int32_t axisMaximum(double extent)
{
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(finiteOr(extent, 0))) - 1);
}

std::int32_t axisValue(double offset, std::int32_t maximum)
{
    return roundClamped(std::clamp(finiteOr(offset, 0), 0.0, static_cast<double>(maximum)));
}

bool isButtonDown(std::uint32_t type)
{
    return type == EventType::kLeftMouseDown || type == EventType::kRightMouseDown
        || type == EventType::kOtherMouseDown;
}

} // namespace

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

UinputFrameEncoder::PointerFields::PointerFields(const EventFields& fields)
{
    for (const auto& [number, value] : fields) {
        switch (number) {
        case EventField::kClickState:
            clickState = value;
            break;
        case EventField::kPressure:
            pressure = value;
            break;
        case EventField::kSubtype:
            subtype = value;
            break;
        case EventField::kTabletTiltX:
            tiltX = value;
            break;
        case EventField::kTabletTiltY:
            tiltY = value;
            break;
        case EventField::kProximityEnter:
            proximityEnter = value;
            break;
        default:
            break;
        }
    }
}

void UinputFrameEncoder::setGeometry(QRectF rootGeometry, QRectF mainDisplayInRoot)
{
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

bool UinputFrameEncoder::encode(const SyntheticEvent& event, std::vector<UinputWrite>& writes)
{
    switch (event.type) {
    case EventType::kKeyDown:
    case EventType::kKeyUp:
        return encodeKey(event, writes);
    case EventType::kTabletProximity:
        modifierFrame(event.flags, writes);
        encodeProximity(event.position, PointerFields(event.fields).proximityEnter.value_or(0) != 0, writes);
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
        modifierFrame(event.flags, writes);
        encodeScroll(event, writes);
        return true;
    default:
        static lv::platform::RateLimitedLog unknownTypes(lvLinux, "events of a type without an equivalent");
        if (unknownTypes.admit())
            qCWarning(lvLinux) << "event type" << event.type << "has no equivalent, not posted";
        return false;
    }

    const PointerFields fields(event.fields);
    const std::optional<double>& subtype = fields.subtype;
    const bool tabletEvent = subtype == kSubtypeTabletPoint || subtype == kSubtypeTabletProximity;
    if (!tabletEvent && (event.type == EventType::kMouseMoved || event.type == EventType::kLeftMouseDragged)) {
        static lv::platform::RateLimitedLog plainMoves(lvLinux, "pointer moves without tablet data");
        if (plainMoves.admit())
            qCWarning(lvLinux) << "a pointer move without tablet data is not posted";
        return false;
    }
    if (!tabletEvent
        && (event.mouseButton < 0 || event.mouseButton >= static_cast<std::int32_t>(kMouseButtonCodes.size()))) {
        static lv::platform::RateLimitedLog unknownButtons(lvLinux, "mouse buttons without an equivalent");
        if (unknownButtons.admit())
            qCWarning(lvLinux) << "mouse button" << event.mouseButton << "has no equivalent, not posted";
        return false;
    }
    modifierFrame(event.flags, writes);
    if (subtype == kSubtypeTabletProximity)
        encodeProximity(event.position, fields.proximityEnter.value_or(0) != 0, writes);
    else if (subtype == kSubtypeTabletPoint)
        encodeTabletPoint(event, fields, writes);
    else if (event.mouseButton == kLeftButton && m_inProximity)
        encodePenClick(event, fields, writes);
    else
        encodeButton(event, writes);
    return true;
}

bool UinputFrameEncoder::encodeKey(const SyntheticEvent& event, std::vector<UinputWrite>& writes)
{
    const std::optional<std::uint16_t> key = VirtualKeyTable::linuxKeyCode(event.keyCode);
    if (!key || *key >= KEY_CNT) {
        warnUnknownKey(event.keyCode);
        return false;
    }
    bool wrote = syncModifiers(event.flags, writes);
    wrote = setKey(*key, event.type == EventType::kKeyDown, writes) || wrote;
    if (wrote)
        sync(writes, UinputDevice::Keyboard);
    return true;
}

// The flags of each event say which modifiers are held while it happens; a modifier that is also
// down as a key of its own goes up only when both let go of it.
bool UinputFrameEncoder::syncModifiers(std::uint64_t flags, std::vector<UinputWrite>& writes)
{
    // Most events hold what the one before held.
    if (((flags >> kFirstModifierFlagBit) & ((1U << kModifierKeys.size()) - 1)) == m_flagModifiers.to_ulong())
        return false;
    bool wrote = false;
    for (std::size_t m = 0; m < kModifierKeys.size(); ++m) {
        const bool wanted = (flags & kModifierKeys[m].flag) != 0;
        if (wanted == m_flagModifiers[m])
            continue;
        const std::uint16_t key = kModifierKeys[m].key;
        const bool wasDown = isKeyDown(key);
        m_flagModifiers[m] = wanted;
        if (isKeyDown(key) != wasDown) {
            push(writes, UinputDevice::Keyboard, EV_KEY, key, wanted ? 1 : 0);
            wrote = true;
        }
    }
    return wrote;
}

void UinputFrameEncoder::modifierFrame(std::uint64_t flags, std::vector<UinputWrite>& writes)
{
    if (syncModifiers(flags, writes))
        sync(writes, UinputDevice::Keyboard);
}

bool UinputFrameEncoder::setKey(std::uint16_t code, bool down, std::vector<UinputWrite>& writes)
{
    const bool wasDown = isKeyDown(code);
    m_keysDown[code] = down;
    if (isKeyDown(code) == wasDown)
        return false;
    push(writes, UinputDevice::Keyboard, EV_KEY, code, down ? 1 : 0);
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

void UinputFrameEncoder::encodeProximity(const QPointF& position, bool enter, std::vector<UinputWrite>& writes)
{
    if (enter) {
        if (!m_inProximity)
            enterProximity(position, writes);
        return;
    }
    if (!m_inProximity)
        return;
    if (m_touching) {
        push(writes, UinputDevice::Pen, EV_KEY, BTN_TOUCH, 0);
        noteRelease(position);
    }
    push(writes, UinputDevice::Pen, EV_ABS, ABS_PRESSURE, 0);
    push(writes, UinputDevice::Pen, EV_KEY, BTN_TOOL_PEN, 0);
    sync(writes, UinputDevice::Pen);
    m_inProximity = false;
    m_touching = false;
    m_touchSpent = false;
}

void UinputFrameEncoder::enterProximity(const QPointF& position, std::vector<UinputWrite>& writes)
{
    // A frame of its own with no pressure, so the desktop never takes a touch's pressure for the
    // resting pressure of a worn tip.
    const QPoint at = penPosition(position);
    push(writes, UinputDevice::Pen, EV_KEY, BTN_TOOL_PEN, 1);
    push(writes, UinputDevice::Pen, EV_ABS, ABS_X, at.x());
    push(writes, UinputDevice::Pen, EV_ABS, ABS_Y, at.y());
    push(writes, UinputDevice::Pen, EV_ABS, ABS_PRESSURE, 0);
    sync(writes, UinputDevice::Pen);
    m_inProximity = true;
    m_touching = false;
}

void UinputFrameEncoder::encodeTabletPoint(const SyntheticEvent& event, const PointerFields& fields,
                                           std::vector<UinputWrite>& writes)
{
    if (!m_inProximity)
        enterProximity(event.position, writes);
    switch (event.type) {
    case EventType::kLeftMouseDown:
        m_touchSpent = false;
        penFrame(event.position, fields, true, touchPressure(fields.pressure), writes);
        break;
    case EventType::kLeftMouseDragged:
        if (m_touchSpent)
            penFrame(event.position, fields, false, 0, writes);
        else
            penFrame(event.position, fields, true, touchPressure(fields.pressure), writes);
        break;
    case EventType::kLeftMouseUp:
        m_touchSpent = false;
        penFrame(event.position, fields, false, 0, writes);
        break;
    default:
        penFrame(event.position, fields, false, 0, writes);
        break;
    }
}

// The pen's double-click assist posts its clicks after the first touch was already posted as a
// click: the pair that stands for that touch is dropped, so the desktop counts two clicks in all.
void UinputFrameEncoder::encodePenClick(const SyntheticEvent& event, const PointerFields& fields,
                                        std::vector<UinputWrite>& writes)
{
    if (event.type == EventType::kLeftMouseDown) {
        m_droppingClickUp = false;
        const bool secondClick = fields.clickState.value_or(1) == 2;
        if (!secondClick && followsLastRelease(event.position)) {
            m_droppingClickUp = true;
            return;
        }
        penFrame(event.position, fields, true, touchPressure(fields.pressure), writes);
    } else {
        if (m_droppingClickUp) {
            m_droppingClickUp = false;
            return;
        }
        penFrame(event.position, fields, false, 0, writes);
    }
    m_touchSpent = true;
}

void UinputFrameEncoder::encodeButton(const SyntheticEvent& event, std::vector<UinputWrite>& writes)
{
    const auto index = static_cast<std::size_t>(event.mouseButton);
    const bool down = isButtonDown(event.type);
    if (m_mouseButtonsDown[index] == down)
        return;
    m_mouseButtonsDown[index] = down;
    push(writes, UinputDevice::Mouse, EV_KEY, kMouseButtonCodes[index], down ? 1 : 0);
    sync(writes, UinputDevice::Mouse);
}

void UinputFrameEncoder::encodeScroll(const SyntheticEvent& event, std::vector<UinputWrite>& writes)
{
    const std::int32_t lines = std::clamp(event.scrollLines, -kMaxWheelLines, kMaxWheelLines);
    if (lines == 0)
        return;
    push(writes, UinputDevice::Mouse, EV_REL, REL_WHEEL, lines);
    push(writes, UinputDevice::Mouse, EV_REL, REL_WHEEL_HI_RES, lines * kWheelHighResolutionPerLine);
    sync(writes, UinputDevice::Mouse);
}

void UinputFrameEncoder::penFrame(const QPointF& position, const PointerFields& fields, bool touching,
                                  std::int32_t pressure, std::vector<UinputWrite>& writes)
{
    if (touching != m_touching) {
        push(writes, UinputDevice::Pen, EV_KEY, BTN_TOUCH, touching ? 1 : 0);
        if (!touching)
            noteRelease(position);
        m_touching = touching;
    }
    const QPoint at = penPosition(position);
    push(writes, UinputDevice::Pen, EV_ABS, ABS_X, at.x());
    push(writes, UinputDevice::Pen, EV_ABS, ABS_Y, at.y());
    push(writes, UinputDevice::Pen, EV_ABS, ABS_PRESSURE, pressure);
    // Event tilt y grows away from the user, the kernel's towards the user.
    if (fields.tiltX)
        push(writes, UinputDevice::Pen, EV_ABS, ABS_TILT_X, tiltDegrees(*fields.tiltX));
    if (fields.tiltY)
        push(writes, UinputDevice::Pen, EV_ABS, ABS_TILT_Y, -tiltDegrees(*fields.tiltY));
    sync(writes, UinputDevice::Pen);
}

void UinputFrameEncoder::noteRelease(const QPointF& position)
{
    m_hasRelease = true;
    m_lastReleaseTime = m_clock.now();
    m_lastReleasePosition = position;
}

bool UinputFrameEncoder::followsLastRelease(const QPointF& position) const
{
    return m_hasRelease && m_clock.now() - m_lastReleaseTime <= m_doubleClickInterval
        && std::abs(position.x() - m_lastReleasePosition.x()) <= kDoubleClickDistance
        && std::abs(position.y() - m_lastReleasePosition.y()) <= kDoubleClickDistance;
}

QPoint UinputFrameEncoder::penPosition(const QPointF& eventPosition) const
{
    const QPointF root = m_spaces.rootFromEvent(eventPosition);
    return {axisValue(root.x() - m_root.x(), m_maximumX), axisValue(root.y() - m_root.y(), m_maximumY)};
}

void UinputFrameEncoder::warnUnknownKey(std::int32_t keyCode)
{
    if (std::find(m_reportedKeyCodes.begin(), m_reportedKeyCodes.end(), keyCode) != m_reportedKeyCodes.end())
        return;
    m_reportedKeyCodes.push_back(keyCode);
    qCWarning(lvLinux) << "key code" << keyCode << "has no Linux key, not posted";
}

std::vector<UinputCode> UinputFrameEncoder::enabledCodes(UinputDevice device)
{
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
