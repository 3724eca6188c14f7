#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace lv {

// Documents, choice lists, the key-name table and export files number keys as virtual key codes
// (A is 0, B is 11, E is 14, Shift 56, Command 55). This table is the one place where those meet the
// Linux input key codes: posting looks a virtual code up, key capture looks a Linux code up. Keys
// without a Linux counterpart (fn) are not listed; each listed key has exactly one Linux code.
class VirtualKeyTable {
public:
    struct Entry {
        std::int32_t virtualKey;
        std::uint16_t linuxKey;
    };

    static std::span<const Entry> entries();
    // None for a code the table does not list.
    static std::optional<std::uint16_t> linuxKeyCode(std::int32_t virtualKey);
    static std::optional<std::int32_t> virtualKeyCode(std::uint16_t linuxKey);
};

} // namespace lv
