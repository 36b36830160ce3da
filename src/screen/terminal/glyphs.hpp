#pragma once

#include <array>

namespace quilo {

// The CP866 characters of the screen in the terminal's own character set.

/// The glyph of every CP866 byte in the locale's character set, or its ASCII
/// stand-in where that set has no such character; a cell never written (byte 0) is a blank.
std::array<wchar_t, 256> TerminalGlyphs();

/// The ASCII character that stands in for a screen glyph a terminal cannot show:
/// + - | for box drawing, > for a right-pointing triangle, ? where nothing fits.
char StandInOfGlyph(char32_t glyph);

}  // namespace quilo
