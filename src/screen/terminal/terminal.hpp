#pragma once

#include "screen/primitives/screen.hpp"

namespace quilo {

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

}  // namespace quilo
