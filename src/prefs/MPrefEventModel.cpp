/*
 * Translates modifier indexes and key codes into event flag masks and key codes. From those it
 * works out, for one stored function, the key code and flags a key press posts and the flags mouse
 * events carry while a pen button holds it.
 */
#include "prefs/MPrefEventModel.h"

#include <algorithm>
#include <array>

const lv::FieldTable& MPrefEventModel::fields()
{
    static const lv::FieldTable table = lv::FieldTable()
                                            .add("mName", &MPrefEventModel::mName)
                                            .add("keycode", &MPrefEventModel::keycode)
                                            .add("m_eventFlags_Group", &MPrefEventModel::m_eventFlags_Group);
    return table;
}

std::uint64_t MPrefEventModel::getEventFlags(std::int64_t index)
{
    // Indexes 2 and 5 both give the control flag.
    switch (index) {
    case 1:
        return kShiftFlag;
    case 2:
        return kControlFlag;
    case 3:
        return kOptionFlag;
    case 4:
        return kCommandFlag;
    case 5:
        return kControlFlag;
    case 6:
        return kHelpFlag;
    case 7:
        return kFnFlag;
    case 8:
        return kNumericPadFlag;
    default:
        return kNoModifierFlag;
    }
}

// Only indexes 1 to 4 and 7 have a key of their own; 5, 6 and 8 carry a flag but give kNoKeyCode
// here.
std::int32_t MPrefEventModel::getKeyCode(std::int64_t index)
{
    switch (index) {
    case 1:
        return 56;
    case 2:
        return 59;
    case 3:
        return 58;
    case 4:
        return 55;
    case 7:
        return 63;
    default:
        return kNoKeyCode;
    }
}

std::uint64_t MPrefEventModel::getEventFlagsWithKeyCodeFlags(std::int32_t keycode)
{
    // Codes pair up on one flag: 54 and 55 command, 56 and 60 shift, 58 and 61 option, 59 and 62
    // control; 63 alone gives fn.
    switch (keycode) {
    case 54:
    case 55:
        return kCommandFlag;
    case 56:
    case 60:
        return kShiftFlag;
    case 58:
    case 61:
        return kOptionFlag;
    case 59:
    case 62:
        return kControlFlag;
    case 63:
        return kFnFlag;
    default:
        return kNoModifierFlag;
    }
}

std::int32_t MPrefEventModel::getCurKeycode() const
{
    // Group {1} with no main key posts code 56; group {1, 2} keeps kNoKeyCode.
    if (m_eventFlags_Group && m_eventFlags_Group->size() == 1 && keycode == kNoKeyCode)
        return getKeyCode(m_eventFlags_Group->front());
    return keycode;
}

std::uint64_t MPrefEventModel::getCurEventFlags() const { return getCurEventFlagsByCheckCountAndKeyCode(false); }

std::uint64_t MPrefEventModel::getCurEventFlagsByCheckCountAndKeyCode(bool check) const
{
    // A missing or empty group gives no modifier, with or without check.
    if (!m_eventFlags_Group || m_eventFlags_Group->empty())
        return kNoModifierFlag;
    // Caps Lock (57) and fn (63) are main keys of their own here.
    static constexpr std::array<std::int32_t, 9> plainKeys{kNoKeyCode, 54, 55, 56, 58, 59, 60, 61, 62};
    // For example, group {1} with keycode 56 and check set gives 0x100, while keycode 57 gives the
    // shift flag 0x20000.
    if (check && m_eventFlags_Group->size() == 1 && std::ranges::find(plainKeys, keycode) != plainKeys.end())
        return kNoModifierFlag;
    return groupFlags();
}

std::uint64_t MPrefEventModel::getPenEventFlags() const
{
    const std::size_t count = m_eventFlags_Group ? m_eventFlags_Group->size() : 0;
    // With no group, a modifier key's own code gives its flag, 59 giving control; any other code
    // gives 0x100.
    if (count == 0)
        return keycode == kNoKeyCode ? kNoModifierFlag : getEventFlagsWithKeyCodeFlags(keycode);
    if (keycode != kNoKeyCode) {
        // A main key paired with the lone index 0 is read as that key with no modifiers.
        if (count == 1 && m_eventFlags_Group->front() == 0)
            return getEventFlagsWithKeyCodeFlags(keycode);
        // Any other group alongside a main key gives no flags to mouse events.
        return kNoModifierFlag;
    }
    return groupFlags();
}

std::uint64_t MPrefEventModel::groupFlags() const
{
    // Starting from 0, not 0x100, makes {1, 3} give 0x20000 | 0x80000 = 0xA0000; an index outside
    // 1 to 8 ORs in 0x100, so {1, 9} gives 0x20100.
    std::uint64_t flags = 0;
    for (const std::int64_t index : *m_eventFlags_Group)
        flags |= getEventFlags(index);
    return flags;
}

bool MPrefEventModel::isEmptyCombination() const
{
    return keycode == kNoKeyCode && (!m_eventFlags_Group || m_eventFlags_Group->empty());
}
