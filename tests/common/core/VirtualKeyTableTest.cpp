#include "common/core/VirtualKeyTable.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <set>

namespace {

using lv::VirtualKeyTable;

TEST(VirtualKeyTableTest, KnownKeysBothWays)
{
    // Virtual codes as documents store them, Linux codes from the kernel's list.
    const std::pair<std::int32_t, std::uint16_t> keys[] = {
        {0, 30},    // A
        {11, 48},   // B
        {14, 18},   // E
        {6, 44},    // Z
        {24, 13},   // =
        {27, 12},   // -
        {36, 28},   // Return
        {49, 57},   // Space
        {51, 14},   // Backspace
        {53, 1},    // Escape
        {55, 125},  // Command: left Meta
        {54, 126},  // right Command: right Meta
        {56, 42},   // Shift
        {57, 58},   // Caps Lock
        {58, 56},   // Option: left Alt
        {59, 29},   // Control
        {60, 54},   // right Shift
        {61, 100},  // right Option: right Alt
        {62, 97},   // right Control
        {122, 59},  // F1
        {111, 88},  // F12
        {114, 110}, // Help position: Insert
        {117, 111}, // forward Delete
        {123, 105}, // Left
        {126, 103}, // Up
        {82, 82},   // numeric pad 0
        {76, 96},   // numeric pad Enter
    };
    for (const auto& [virtualKey, linuxKey] : keys) {
        SCOPED_TRACE(virtualKey);
        EXPECT_EQ(VirtualKeyTable::linuxKeyCode(virtualKey), linuxKey);
        EXPECT_EQ(VirtualKeyTable::virtualKeyCode(linuxKey), virtualKey);
    }
}

TEST(VirtualKeyTableTest, EveryEntryRoundTripsAndNoCodeIsListedTwice)
{
    std::set<std::int32_t> virtualKeys;
    std::set<std::uint16_t> linuxKeys;
    for (const VirtualKeyTable::Entry& entry : VirtualKeyTable::entries()) {
        EXPECT_TRUE(virtualKeys.insert(entry.virtualKey).second) << entry.virtualKey;
        EXPECT_TRUE(linuxKeys.insert(entry.linuxKey).second) << entry.linuxKey;
        EXPECT_GT(entry.linuxKey, KEY_RESERVED);
        EXPECT_EQ(VirtualKeyTable::virtualKeyCode(*VirtualKeyTable::linuxKeyCode(entry.virtualKey)), entry.virtualKey);
    }
    EXPECT_GE(virtualKeys.size(), 100u);
}

TEST(VirtualKeyTableTest, KeysWithoutACounterpartGiveNone)
{
    for (const std::int32_t virtualKey : {-1, 52, 63, 66, 127, 0xFFFF})
        EXPECT_EQ(VirtualKeyTable::linuxKeyCode(virtualKey), std::nullopt) << virtualKey;
    for (const std::uint16_t linuxKey : {KEY_RESERVED, KEY_FN, KEY_POWER, KEY_MAX})
        EXPECT_EQ(VirtualKeyTable::virtualKeyCode(linuxKey), std::nullopt) << linuxKey;
}

} // namespace
