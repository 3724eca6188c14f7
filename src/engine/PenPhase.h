#pragma once

#include "device/ReportCode.h"

#include <optional>

namespace lv {

// Where the pen is, as its last accepted sample put it: out of proximity, in range above the tablet,
// or touching it. The input engine keeps it and changes it in one place (docs/input-engine.md).
enum class PenPhase { Away, Hovering, Touching };

// The phase a pen sample's code puts the pen in, whatever button it names; none for a key report code
// and for a code that names nothing. Asked several times for every report, so it is written here.
constexpr std::optional<PenPhase> penPhaseOfCode(ReportCode code)
{
    switch (code) {
    case ReportCode::Hover:
    case ReportCode::HoverLower:
    case ReportCode::HoverUpper:
        return PenPhase::Hovering;
    case ReportCode::Touch:
    case ReportCode::TouchLower:
    case ReportCode::TouchUpper:
        return PenPhase::Touching;
    case ReportCode::Leave:
        return PenPhase::Away;
    case ReportCode::KeyWord:
    case ReportCode::KeyByte:
        break;
    }
    return std::nullopt;
}

} // namespace lv
