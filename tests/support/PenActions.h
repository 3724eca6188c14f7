#pragma once

#include "simulator/SimulatedReports.h"

#include <QPointF>

#include <cstdint>
#include <initializer_list>

namespace lv::test {

// Where the reports of a user's actions go: straight into the input engine, or out of a simulated
// tablet onto the whole road.
class TabletReportTarget {
public:
    virtual ~TabletReportTarget() = default;
    virtual void penReport(const SimulatedReports::PenSample& sample) = 0;
    // A key report in the word form: the express keys held, one bit each, or a wheel code; 0 lets go.
    virtual void keyReport(std::uint16_t keyCode) = 0;
};

// The pen's two side buttons, as its reports name them.
enum class PenButton { None, Lower, Upper };
// The wheel's two ways, named after the functions they run (leftWheel and rightWheel).
enum class WheelTurn { Left, Right };

// What a user does with the pen and the tablet's keys, one report for each action, so a test reads as
// the story of it. The pen remembers where it is, whether it touches, how hard and how it leans. A
// side button is down only in the samples that name it, as the tablet reports it: pressButton() and
// releaseButton() send a sample where the pen is, and a move while the button is held names it.
class PenActions {
public:
    // A touch of this pressure unless told otherwise: any pressure reads as full on a tablet whose
    // settings give no pressure range.
    static constexpr std::uint16_t kLightPressure = 100;

    // Positions are given in steps of `unitsPerStep` raw tablet units, so a fixture that maps ten units
    // to a point of the display can write positions as the points they land on.
    explicit PenActions(TabletReportTarget& target, double unitsPerStep = 1)
        : m_target(target), m_unitsPerStep(unitsPerStep)
    {
    }

    void hover(double x, double y, PenButton button = PenButton::None)
    {
        m_at = {x, y};
        m_touching = false;
        send(button);
    }
    void touch(double x, double y, std::uint16_t pressure, PenButton button = PenButton::None)
    {
        m_pressure = pressure;
        touch(x, y, button);
    }
    void touch(double x, double y, PenButton button = PenButton::None)
    {
        m_at = {x, y};
        m_touching = true;
        send(button);
    }
    // Touches down where the pen is.
    void touch(std::uint16_t pressure) { touch(m_at.x(), m_at.y(), pressure); }
    // Lifts the pen off the surface where it is; it stays in range.
    void lift() { hover(m_at.x(), m_at.y()); }
    void leave() { leave(m_at.x(), m_at.y()); }
    void leave(double x, double y)
    {
        m_at = {x, y};
        m_touching = false;
        m_target.penReport(sample(lv::ReportCode::Leave));
    }
    void pressButton(PenButton button) { send(button); }
    void releaseButton() { send(PenButton::None); }
    // The raw tilt the following samples carry (a byte each, counting down from 256 the other way).
    void lean(std::uint8_t tiltX, std::uint8_t tiltY)
    {
        m_tiltX = tiltX;
        m_tiltY = tiltY;
    }

    // Express keys count from 1.
    void pressKey(int key) { m_target.keyReport(keyBit(key)); }
    void pressKeys(std::initializer_list<int> keys)
    {
        std::uint16_t bits = 0;
        for (const int key : keys)
            bits |= keyBit(key);
        m_target.keyReport(bits);
    }
    void releaseKeys() { m_target.keyReport(0); }
    void pressWheelKey() { m_target.keyReport(SimulatedReports::kWheelKey); }
    void turnWheel(WheelTurn turn)
    {
        m_target.keyReport(turn == WheelTurn::Left ? SimulatedReports::kWheelOneWay : SimulatedReports::kWheelOtherWay);
    }
    // A key report of any code, for codes no key sends.
    void sendKeyCode(std::uint16_t keyCode) { m_target.keyReport(keyCode); }

    QPointF position() const { return m_at; }

private:
    static std::uint16_t keyBit(int key) { return std::uint16_t(1u << (key - 1)); }

    void send(PenButton button)
    {
        using R = lv::ReportCode;
        static constexpr R hovering[] = {R::Hover, R::HoverLower, R::HoverUpper};
        static constexpr R touching[] = {R::Touch, R::TouchLower, R::TouchUpper};
        const auto index = static_cast<std::size_t>(button);
        m_target.penReport(sample(m_touching ? touching[index] : hovering[index]));
    }

    SimulatedReports::PenSample sample(lv::ReportCode code) const
    {
        return {code,
                static_cast<std::uint16_t>(m_at.x() * m_unitsPerStep),
                static_cast<std::uint16_t>(m_at.y() * m_unitsPerStep),
                m_touching ? m_pressure : std::uint16_t(0),
                m_tiltX,
                m_tiltY};
    }

    TabletReportTarget& m_target;
    const double m_unitsPerStep;
    QPointF m_at;
    bool m_touching = false;
    std::uint16_t m_pressure = kLightPressure;
    std::uint8_t m_tiltX = 0;
    std::uint8_t m_tiltY = 0;
};

} // namespace lv::test
