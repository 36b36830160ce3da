#pragma once

#include <string_view>

#include "screen/primitives/screen.hpp"

namespace quilo {

// The terminal's keys as the PC keyboard's one- and two-byte keys.

/// The PC key of a key from get_wch (kind KEY_CODE_YES for a keypad code, OK for a
/// character); false for a key the PC keyboard has no code for.
bool PcKeyOfTerminalKey(int kind, unsigned int character, Key& key);

/// The PC key of an escape sequence, given by the bytes after its ESC ("[1~",
/// "OH"); false for a sequence that stands for no PC key, which is then ignored whole.
bool PcKeyOfEscapeSequence(std::string_view sequence, Key& key);

}  // namespace quilo
