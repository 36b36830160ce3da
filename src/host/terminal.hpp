#pragma once

#include "screen/primitives/screen.hpp"

// The operator's terminal as the browser's screen and keyboard, through
// ncursesw: the cells are drawn as the PC screen shows them and the terminal's
// keys come back as the PC keyboard's one- and two-byte keys.

/// True when standard input and output are both terminals.
bool TerminalAvailable();

/// Takes the terminal over for the full screen; false when it cannot be driven
/// (an unknown terminal type). Until CloseTerminal, or a fatal signal, which
/// restores it before the process ends, the terminal belongs to the screen.
bool OpenTerminal();

/// Gives the terminal back as OpenTerminal found it.
void CloseTerminal();

/// Takes a key already typed, without waiting; false when there is none.
bool PollTerminalKey(Key& key);

/// Draws the screen and waits for a key. While the terminal is smaller than
/// 80x25 it says so instead and waits to be enlarged; only Esc answers then.
Key WaitForTerminalKey(const Screen& screen);
