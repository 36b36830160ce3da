#pragma once

#include <string_view>

#include "screen/primitives/screen.hpp"

// The operator's terminal as the browser's display, through ncursesw: the
// cells are drawn as the PC screen shows them, in the terminal's own character
// set, and the terminal's keys come back as the PC keyboard's one- and
// two-byte keys. Curses reads TERM, the locale and ESCDELAY as it does for
// every terminal program.

/// True when standard input and output are both terminals.
bool TerminalAvailable();

/// Takes the terminal over for the full screen and returns it as the display;
/// null when it cannot be driven (an unknown terminal type, or one without
/// cursor addressing, such as TERM=dumb). Until CloseTerminal the terminal
/// belongs to the screen, and Ctrl-C, SIGTERM, SIGHUP and SIGQUIT end the wait
/// for a key with DisplayClosed instead of ending the process.
Display* OpenTerminal();

/// Gives the terminal back as OpenTerminal found it. Returns the signal that
/// ended the browser (`endedBy`), or one that arrived after the last wait for a
/// key, or 0; after such a signal the ending signals are ignored for the rest
/// of the run, which is ending.
int CloseTerminal(int endedBy);

/// The DOS colour number (0-15) nearest to an EGA colour (0-63); exact for the sixteen standard ones.
int DosColourOfEga(int ega);

/// The curses colour of a DOS colour on a terminal of 16 colours, or of 8 (the bright half folded onto the dark).
int CursesColourOfDos(int dos, int colours);

/// The PC key of a key from get_wch (kind KEY_CODE_YES for a keypad code, OK for a
/// character); false for a key the PC keyboard has no code for.
bool PcKeyOfTerminalKey(int kind, unsigned int character, Key& key);

/// The PC key of an escape sequence, given by the bytes after its ESC ("[1~",
/// "OH"); false for a sequence that stands for no PC key, which is then ignored whole.
bool PcKeyOfEscapeSequence(std::string_view sequence, Key& key);

/// The ASCII character that stands in for a screen glyph a terminal cannot show:
/// + - | for box drawing, > for a right-pointing triangle, ? where nothing fits.
char StandInOfGlyph(char32_t glyph);
