/*
 * Converts a key press's XKB scan code into the project's virtual key code, and treats a code as a
 * modifier when the event model gives it modifier flags or it is Caps Lock.
 */
#include "pages/keys/CapturedKey.h"

#include "common/core/VirtualKeyTable.h"
#include "prefs/MPrefEventModel.h"

#include <QKeyEvent>

namespace lv {
namespace {

// XKB numbers keys from 8 up; the Linux input codes start at 0.
constexpr quint32 kXkbKeycodeOffset = 8;
constexpr std::int32_t kCapsLock = 57;

} // namespace

std::optional<std::int32_t> virtualKeyCodeOfKeyPress(const QKeyEvent& event)
{
    const quint32 scanCode = event.nativeScanCode();
    // Scan codes below 8 and offsets beyond 16 bits give none; scan code 38, for example, is
    // looked up as input code 30.
    if (scanCode < kXkbKeycodeOffset || scanCode - kXkbKeycodeOffset > 0xFFFF)
        return std::nullopt;
    return VirtualKeyTable::virtualKeyCode(static_cast<std::uint16_t>(scanCode - kXkbKeycodeOffset));
}

bool isModifierKeyCode(std::int32_t virtualKeyCode)
{
    return virtualKeyCode == kCapsLock
        || MPrefEventModel::getEventFlagsWithKeyCodeFlags(virtualKeyCode) != MPrefEventModel::kNoModifierFlag;
}

} // namespace lv
