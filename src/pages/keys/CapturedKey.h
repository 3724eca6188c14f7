#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace lv {

// The documents' key code of a key press in one of our windows, through the project's key-code table. X11 and
// Wayland both hand Qt the XKB key code, which is the Linux input key code plus 8, as the native scan code; the
// key's meaning in the user's layout plays no part, as a shortcut posted later goes through the same table. None
// for a key the table does not list and for an event without a scan code (one an input method made).
std::optional<std::int32_t> virtualKeyCodeOfKeyPress(const QKeyEvent& event);

// Whether the code is a modifier key's own (Shift, Control, Alt, Super, Caps Lock, their right-hand twins):
// the dialogs take modifiers from their toggles only, so pressing one alone enters no key.
bool isModifierKeyCode(std::int32_t virtualKeyCode);

} // namespace lv
