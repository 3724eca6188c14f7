/*
 * Maps each report code to a pen phase with a switch: three hover codes to hovering, three touch
 * codes to touching, leave to away, and key codes or unnamed codes to none.
 */
#include "engine/PenPhase.h"

namespace lv {

std::optional<PenPhase> penPhaseOfCode(ReportCode code)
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
