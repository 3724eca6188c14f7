#pragma once

#include "device/ReportCode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lv {

// Where the pen is, as its last accepted sample put it: out of proximity, in range above the tablet,
// or touching it. The input engine keeps it and changes it in one place (docs/input-engine.md).
enum class PenPhase { Away, Hovering, Touching };

namespace detail {

constexpr std::optional<PenPhase> phaseOfCodeCase(ReportCode code)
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

// Indexed by code: 0 for no phase, else the phase plus one.
inline constexpr std::array<std::uint8_t, 256> kPhaseByCode = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t code = 0; code < table.size(); ++code) {
        if (const auto phase = phaseOfCodeCase(ReportCode(code)))
            table[code] = static_cast<std::uint8_t>(static_cast<int>(*phase) + 1);
    }
    return table;
}();

} // namespace detail

// The phase a pen sample's code puts the pen in, whatever button it names; none for a key report code
// and for a code that names nothing. Asked several times for every report, so it is read from a table.
constexpr std::optional<PenPhase> penPhaseOfCode(ReportCode code)
{
    const std::uint8_t entry = detail::kPhaseByCode[static_cast<std::uint8_t>(code)];
    return entry == 0 ? std::nullopt : std::optional<PenPhase>(static_cast<PenPhase>(entry - 1));
}

} // namespace lv
