/*
 * Checks lv::penPhaseOfCode on each of the 256 byte values against a table; bytes the table leaves
 * out, like those it lists with nullopt, must yield no phase.
 */
#include "engine/PenPhase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

using lv::PenPhase;
using lv::ReportCode;

TEST(PenPhase, EachCodeNamesItsPhaseAndEveryOtherByteNone)
{
    const struct {
        std::uint8_t code;
        std::optional<PenPhase> phase;
    } named[] = {
        {0xA0, PenPhase::Hovering}, {0xA1, PenPhase::Touching}, {0xA2, PenPhase::Hovering},
        {0xA3, PenPhase::Touching}, {0xA4, PenPhase::Hovering}, {0xA5, PenPhase::Touching},
        {0xC0, PenPhase::Away},     {0xF0, std::nullopt},       {0x42, std::nullopt},
    };
    // An int counter reaches 256 and stops; a uint8_t one would wrap to 0 and loop forever.
    for (int code = 0; code < 256; ++code) {
        std::optional<PenPhase> expected;
        for (const auto& entry : named) {
            if (entry.code == code)
                expected = entry.phase;
        }
        EXPECT_EQ(lv::penPhaseOfCode(ReportCode(code)), expected) << "code 0x" << std::hex << code;
    }
}

} // namespace
