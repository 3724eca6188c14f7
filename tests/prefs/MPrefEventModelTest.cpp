/*
 * Checks how a key binding's modifier index list and key code become the key code and event-flag
 * values used to post it, and checks the static tables those values come from. KeyCodeAndFlagRules
 * runs each KeyCase row through a fresh MPrefKJJKeyModel and compares four outputs. The two table
 * tests fix the index-to-flag, index-to-key-code and key-code-to-flag lookups that the rows depend
 * on. The last test fixes what a default-constructed model holds and what it writes out.
 */
#include "prefs/MPrefEventModel.h"
#include "prefs/MPrefKJJKeyModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Group = std::optional<std::vector<std::int64_t>>;

// Always returns an engaged Group, so list({}) is a present but empty list; rows use both it and
// std::nullopt to show that the two give the same results.
Group list(std::initializer_list<std::int64_t> indexes) { return std::vector<std::int64_t>(indexes); }

// One row: the inputs are group and keycode, and every other field is an expected output.
struct KeyCase {
    const char* what;
    Group group;
    std::int32_t keycode;
    // With keycode -1 and a single index, the result is that index's key code, as in "Command
    // alone" ({4} gives 55) and "index 2 alone" (59); index 5 has no key code, so it stays -1, and
    // so does the two-index row {1, 4}.
    std::int32_t curKeycode;
    // In several single-index rows this falls to 0x100 while curFlags keeps the flag: "Command
    // alone" gives 0x100 against 0x100000, and "index 5 alone" gives 0x100 against 0x40000; the
    // two-index row "Shift and Command" keeps 0x120000 in both.
    std::uint64_t keyDownFlags; // getCurEventFlagsByCheckCountAndKeyCode(YES)
    std::uint64_t curFlags;     // getCurEventFlags
    // In these rows: with no main key it is the OR of the group ("index 5 alone" gives 0x40000).
    // With a main key and no flag-bearing index, it is that key's flag from the key-code table
    // ({0} with 58 gives 0x80000). With both, it is 0x100 ("Command and C").
    std::uint64_t penFlags;
};

// Key codes: A 0, Z 6, C 8, Command 55, Shift 56, Caps Lock 57, Option 58, Control 59,
// right Shift 60, fn 63.
const KeyCase keyCases[] = {
    {"Command and C", list({4}), 8, 8, 0x100000, 0x100000, 0x100},
    {"Command alone", list({4}), -1, 55, 0x100, 0x100000, 0x100000},
    {"Shift given as the key itself", list({}), 56, 56, 0x100, 0x100, 0x20000},
    {"Shift given as the key, no list", std::nullopt, 56, 56, 0x100, 0x100, 0x20000},
    {"Shift and Command, no main key", list({1, 4}), -1, -1, 0x120000, 0x120000, 0x120000},
    {"Shift and A as a pen function", list({1}), 0, 0, 0x20000, 0x20000, 0x100},
    {"index 5 alone", list({5}), -1, -1, 0x100, 0x40000, 0x40000},
    {"index 2 alone", list({2}), -1, 59, 0x100, 0x40000, 0x40000},
    {"Control with Caps Lock as main key", list({2}), 57, 57, 0x40000, 0x40000, 0x100},
    {"fn with fn as main key", list({7}), 63, 63, 0x800000, 0x800000, 0x100},
    {"Shift with right Shift as main key", list({1}), 60, 60, 0x100, 0x20000, 0x100},
    {"Shift and Control with Z", list({1, 2}), 6, 6, 0x60000, 0x60000, 0x100},
    {"index 0 adds 0x100 to the OR", list({0, 1}), -1, -1, 0x20100, 0x20100, 0x20100},
    {"index 9 alone", list({9}), -1, -1, 0x100, 0x100, 0x100},
    {"index 0 with Option as main key", list({0}), 58, 58, 0x100, 0x100, 0x80000},
    {"numeric pad alone has no key of its own", list({8}), -1, -1, 0x100, 0x200000, 0x200000},
    {"nothing at all", std::nullopt, -1, -1, 0x100, 0x100, 0x100},
    {"Command given as the key itself", list({}), 55, 55, 0x100, 0x100, 0x100000},
};

// Each row gets a new model, so no field set by one row leaks into the next; SCOPED_TRACE names
// the row in any failure message.
TEST(MPrefEventModelTest, KeyCodeAndFlagRules)
{
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.what);
        MPrefKJJKeyModel model;
        model.m_eventFlags_Group = c.group;
        model.keycode = c.keycode;
        EXPECT_EQ(model.getCurKeycode(), c.curKeycode);
        EXPECT_EQ(model.getCurEventFlagsByCheckCountAndKeyCode(true), c.keyDownFlags);
        EXPECT_EQ(model.getCurEventFlags(), c.curFlags);
        // Passing false must give exactly getCurEventFlags, so only the key-down path may differ
        // from it.
        EXPECT_EQ(model.getCurEventFlagsByCheckCountAndKeyCode(false), c.curFlags);
        EXPECT_EQ(model.getPenEventFlags(), c.penFlags);
    }
}

// Indexes 1 to 8 each have a flag, and only some have a key code. Index 5 shares 0x40000 with
// index 2 but has key code -1. Indexes 0, 9 and -1 fall back to 0x100 and -1, which is why index 0
// adds 0x100 to an OR in the rows above.
TEST(MPrefEventModelTest, ModifierIndexTables)
{
    struct Row {
        std::int64_t index;
        std::uint64_t flag;
        std::int32_t keyCode;
    };
    const Row rows[] = {
        {1, 0x20000, 56},  {2, 0x40000, 59},  {3, 0x80000, 58}, {4, 0x100000, 55}, {5, 0x40000, -1}, {6, 0x400000, -1},
        {7, 0x800000, 63}, {8, 0x200000, -1}, {0, 0x100, -1},   {9, 0x100, -1},    {-1, 0x100, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(MPrefEventModel::getEventFlags(row.index), row.flag);
        EXPECT_EQ(MPrefEventModel::getKeyCode(row.index), row.keyCode);
    }
}

// Both key codes of each pair share one flag (54 and 55, 56 and 60, 58 and 61, 59 and 62). Caps
// Lock 57, 0 and -1 all give the fallback 0x100.
TEST(MPrefEventModelTest, KeyCodeToFlagTable)
{
    const std::pair<std::int32_t, std::uint64_t> rows[] = {
        {54, 0x100000}, {55, 0x100000}, {56, 0x20000},  {60, 0x20000}, {58, 0x80000}, {61, 0x80000},
        {59, 0x40000},  {62, 0x40000},  {63, 0x800000}, {57, 0x100},   {0, 0x100},    {-1, 0x100},
    };
    for (const auto& [keycode, flag] : rows) {
        SCOPED_TRACE(keycode);
        EXPECT_EQ(MPrefEventModel::getEventFlagsWithKeyCodeFlags(keycode), flag);
    }
}

// A new model starts with keycode 0, not -1, and its dictionary holds only keycode, so unset
// optional members are left out rather than written as null.
TEST(MPrefEventModelTest, NewModelHasNoNameAndNoList)
{
    const MPrefEventModel model;
    EXPECT_EQ(model.keycode, 0);
    EXPECT_FALSE(model.mName);
    EXPECT_FALSE(model.m_eventFlags_Group);
    EXPECT_TRUE(model.toDictionary() == lv::Dictionary({{"keycode", 0}}));
}

} // namespace
