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

/// The DOS colour number (0-15) nearest to an EGA colour (0-63); exact for the sixteen standard ones.
int DosColourOfEga(int ega);

/// The curses colour of a DOS colour on a terminal of 16 colours, or of 8 (the bright half folded onto the dark).
int CursesColourOfDos(int dos, int colours);

/// The PC key of a key from get_wch (kind KEY_CODE_YES for a keypad code, OK for a
/// character); false for a key the PC keyboard has no code for.
bool PcKeyOfTerminalKey(int kind, unsigned int character, Key& key);

/// Draws the screen and waits for a key. While the terminal is smaller than
/// 80x25 it says so instead and waits to be enlarged; only Esc answers then.
Key WaitForTerminalKey(const Screen& screen);
