/*
 * Writes each synthetic event as one text line instead of posting it. post() times the event from
 * construction with the given clock. describe() joins the seconds, the name and, when nameOf()
 * says the event has one, the position, then adds pressure, tilt, click count and flags only where
 * the event carries them. Each line is flushed at once, so a failed write shows up in that call's
 * result.
 */
#include "platform/LoggingEventSink.h"

#include "platform/PlatformLog.h"

#include <QDebug>

#include <chrono>

namespace lv::platform {
namespace {

// Flags of exactly this value are left out of the line, as zero flags are.
constexpr std::uint64_t kNoModifierFlags = 0x100;

// QString::number always writes the C locale's digits and point; adding zero turns -0 into 0.
QString decimal(double value, int decimals) { return QString::number(value + 0.0, 'f', decimals); }

QString secondsText(Duration sinceStart)
{
    // Whole milliseconds are split into seconds and a three-digit fraction: 1250 ms gives "1.250",
    // and 2010 ms gives "2.010" because 10 is padded to "010".
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return QString::number(millis / 1000) + QLatin1Char('.') + QString::number(millis % 1000).rightJustified(3, u'0');
}

const double* field(const SyntheticEvent& event, std::uint32_t key)
{
    // A pointer into the event's map, so a missing field can be told from one that is zero; it is
    // valid only while the event is.
    const auto found = event.fields.find(key);
    return found == event.fields.end() ? nullptr : &found->second;
}

QString mouseName(const char* button, std::uint32_t type, std::uint32_t down)
{
    // Any type other than the down type is named as the release: the left button's up event gives
    // "left-up".
    return QLatin1String(button) + (type == down ? QLatin1String("-down") : QLatin1String("-up"));
}

// The event's name and whether it happens at a position.
std::pair<QString, bool> nameOf(const SyntheticEvent& event)
{
    switch (event.type) {
    case EventType::kTabletProximity: {
        // A missing or zero enter field counts as leaving.
        const double* enter = field(event, EventField::kProximityEnter);
        return {enter && *enter != 0 ? QStringLiteral("proximity-in") : QStringLiteral("proximity-out"), true};
    }
    case EventType::kMouseMoved:
        return {QStringLiteral("move"), true};
    case EventType::kLeftMouseDown:
    case EventType::kLeftMouseUp:
        return {mouseName("left", event.type, EventType::kLeftMouseDown), true};
    case EventType::kLeftMouseDragged:
        return {QStringLiteral("left-dragged"), true};
    case EventType::kRightMouseDown:
    case EventType::kRightMouseUp:
        return {mouseName("right", event.type, EventType::kRightMouseDown), true};
    case EventType::kOtherMouseDown:
    case EventType::kOtherMouseUp:
        return {mouseName("other", event.type, EventType::kOtherMouseDown) + QStringLiteral(" button=")
                    + QString::number(event.mouseButton),
                true};
    case EventType::kKeyDown:
        return {QStringLiteral("key-down code=") + QString::number(event.keyCode), false};
    case EventType::kKeyUp:
        return {QStringLiteral("key-up code=") + QString::number(event.keyCode), false};
    case EventType::kScrollWheel:
        return {QStringLiteral("scroll lines=") + QString::number(event.scrollLines), false};
    // Types without a name are shown by number and still given a position.
    default:
        return {QStringLiteral("event type=") + QString::number(event.type), true};
    }
}

// The line of `event` at `sinceStart`, without its line end.
QString describe(const SyntheticEvent& event, Duration sinceStart)
{
    const auto [name, positioned] = nameOf(event);
    QString line = secondsText(sinceStart) + QLatin1Char(' ') + name;
    if (positioned)
        line += QStringLiteral(" x=") + decimal(event.position.x(), 1) + QStringLiteral(" y=")
              + decimal(event.position.y(), 1);
    const double* pressure = field(event, EventField::kPressure);
    // Pressure falls back to the tablet point field only when the plain pressure field is absent.
    if (!pressure)
        pressure = field(event, EventField::kTabletPointPressure);
    if (pressure)
        line += QStringLiteral(" pressure=") + decimal(*pressure, 3);
    const double* tiltX = field(event, EventField::kTabletTiltX);
    const double* tiltY = field(event, EventField::kTabletTiltY);
    // Either tilt axis alone still writes both, the missing one as zero: an X of 0.222 alone gives
    // "tilt=0.222,0.000".
    if (tiltX || tiltY)
        line += QStringLiteral(" tilt=") + decimal(tiltX ? *tiltX : 0, 3) + QLatin1Char(',')
              + decimal(tiltY ? *tiltY : 0, 3);
    if (const double* click = field(event, EventField::kClickState))
        line += QStringLiteral(" click=") + decimal(*click, 0);
    if (event.flags != 0 && event.flags != kNoModifierFlags)
        line += QStringLiteral(" flags=0x") + QString::number(event.flags, 16);
    return line;
}

} // namespace

LoggingEventSink::LoggingEventSink(std::FILE* out, const Clock& clock)
    : m_out(out), m_clock(clock), m_start(clock.now())
{
}

bool LoggingEventSink::post(const SyntheticEvent& event)
{
    const QByteArray line = describe(event, m_clock.now() - m_start).toUtf8() + '\n';
    if (std::fputs(line.constData(), m_out) == EOF || std::fflush(m_out) != 0) {
        qCWarning(lvPlatform, "could not write the event-log line of an event of type %u", event.type);
        return false;
    }
    return true;
}

} // namespace lv::platform
