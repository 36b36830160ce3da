#pragma once

#include "screen/primitives/screen.hpp"

namespace quilo {

// The PC screen's colours on the terminal: through the palette to the nearest
// colours the terminal has.

/// The DOS colour number (0-15) nearest to an EGA colour (0-63); exact for the sixteen standard ones.
int DosColourOfEga(int ega);

/// The curses colour of a DOS colour on a terminal of 16 colours, or of 8 (the bright half folded onto the dark).
int CursesColourOfDos(int dos, int colours);

/// Starts the terminal's colours with a colour pair for every foreground and
/// background; returns the colours in use: 16, 8, or 0 on a terminal without colours.
int PrepareColourPairs();

/// How a cell shows on the terminal: its colour pair, bold or reversed.
struct CellLook {
  short pair = 0;
  bool bold = false;
  bool reverse = false;
};

/// The look of a cell's attribute byte with the screen's palette on a terminal of `colours` colours (16, 8 or 0).
CellLook LookOfAttribute(const Screen& screen, unsigned char attribute, int colours);

}  // namespace quilo
