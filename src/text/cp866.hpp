#pragma once

#include <string>
#include <string_view>

namespace quilo {

/// The Unicode character of a CP866 byte as text shows it (bytes below 128 are ASCII).
char32_t UnicodeOfCp866(unsigned char byte);

/// The Unicode character of a CP866 byte as the PC screen font draws it
/// (bytes 1-31 and 127 as their glyphs, such as 16 as a right-pointing triangle).
char32_t ScreenGlyphOfCp866(unsigned char byte);

/// The CP866 byte of a Unicode character, or '?' when code page 866 has none.
unsigned char Cp866OfUnicode(char32_t character);

/// CP866 text from UTF-8 text; how the readable literals of the source become bytes.
std::string Cp866(std::string_view utf8);

/// UTF-8 text from CP866 text, for the console.
std::string Utf8FromCp866(std::string_view cp866);

/// Appends the UTF-8 form of a Unicode character.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace quilo
