#pragma once

#include "common/core/ObjectMapper.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One assignable keyboard function of an express key, a wheel direction or a pen button: a virtual
// key code and the modifiers added to it. Flags are event flag masks; 0x100 means no modifier.
class MPrefEventModel : public lv::Mapped<MPrefEventModel> {
public:
    static constexpr std::uint64_t kNoModifierFlag = 0x100;
    static constexpr std::uint64_t kShiftFlag = 0x20000;
    static constexpr std::uint64_t kControlFlag = 0x40000;
    static constexpr std::uint64_t kOptionFlag = 0x80000;
    static constexpr std::uint64_t kCommandFlag = 0x100000;
    static constexpr std::uint64_t kNumericPadFlag = 0x200000;
    static constexpr std::uint64_t kHelpFlag = 0x400000;
    static constexpr std::uint64_t kFnFlag = 0x800000;
    static constexpr std::int32_t kNoKeyCode = -1;

    static const lv::FieldTable& fields();

    // The function's name, also the localisation key of the text toasts and pages show.
    std::optional<QString> mName;
    // The main key; kNoKeyCode when the function is modifiers only.
    std::int32_t keycode = 0;
    // Modifier indexes 1 to 8 in the order the editor added them.
    std::optional<std::vector<std::int64_t>> m_eventFlags_Group;

    // The flag of a modifier index; kNoModifierFlag outside 1 to 8.
    static std::uint64_t getEventFlags(std::int64_t index);
    // The key code of a modifier index's own key; kNoKeyCode where it has none.
    static std::int32_t getKeyCode(std::int64_t index);
    // The flag a modifier key's own key code stands for; kNoModifierFlag for every other key.
    static std::uint64_t getEventFlagsWithKeyCodeFlags(std::int32_t keycode);

    // The key code to post: a lone modifier without a main key posts the modifier's own key.
    std::int32_t getCurKeycode() const;
    std::uint64_t getCurEventFlags() const;
    // The flags of a key down. With `check`, a lone modifier whose main key is none or a modifier
    // key is posted as a plain key, without flags.
    std::uint64_t getCurEventFlagsByCheckCountAndKeyCode(bool check) const;
    // The flags mouse events carry while a pen button holds this function.
    std::uint64_t getPenEventFlags() const;
    // No main key and no modifier: a direction the custom wheel dialog left empty, which does nothing.
    bool isEmptyCombination() const;

private:
    std::uint64_t groupFlags() const;
};
