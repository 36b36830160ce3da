/*
 * Translates between CP866 bytes, Unicode characters and UTF-8 by means of two tables, one for the
 * upper 128 bytes and one for the screen glyphs of the control bytes. Cp866 decodes UTF-8 and
 * looks each character up in both tables, so a glyph in a literal can become a control byte.
 * Utf8FromCp866 goes back by the text meaning alone: byte 16 comes out as character 16, not as the
 * triangle it was made from.
 */
#include "text/cp866.hpp"

#include <array>

namespace quilo {

namespace {

// Bytes 128-255 of code page 866.
constexpr char32_t kHighHalf[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// What the PC screen font shows for the control bytes 0-31.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr char32_t kHouseGlyph = 0x2302;  // byte 127 on the screen

}  // namespace

char32_t UnicodeOfCp866(unsigned char byte) { return byte < 128 ? static_cast<char32_t>(byte) : kHighHalf[byte - 128]; }

// Differs from UnicodeOfCp866 only for bytes 0-31 and 127; byte 0 is drawn as a blank.
char32_t ScreenGlyphOfCp866(unsigned char byte) {
  if (byte < 32) return kControlGlyphs[byte];
  if (byte == 127) return kHouseGlyph;
  return UnicodeOfCp866(byte);
}

unsigned char Cp866OfUnicode(char32_t character) {
  if (character < 128) return static_cast<unsigned char>(character);
  for (int i = 0; i < 128; ++i) {
    if (kHighHalf[i] == character) return static_cast<unsigned char>(128 + i);
  }
  // Starts at 1 because entry 0 is the blank, which the ASCII test above has already answered with
  // byte 32.
  for (int i = 1; i < 32; ++i) {
    if (kControlGlyphs[i] == character) return static_cast<unsigned char>(i);
  }
  if (character == kHouseGlyph) return 127;
  return '?';
}

std::string Cp866(std::string_view utf8) {
  std::string out;
  // A character takes at least one byte of UTF-8 and gives exactly one of CP866, so the output is
  // never longer than the input.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow, and its remaining low bits begin the character;
    // the input is expected to be well-formed UTF-8. The bytes E2 94 82 give 2, then 0x94, then
    // 0x2502, which is the bar, byte 179.
    int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t character = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
    ++i;
    // The size test keeps a sequence cut off at the end of the text from being read past it.
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      character = (character << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    out += static_cast<char>(Cp866OfUnicode(character));
  }
  return out;
}

// Takes one to four bytes, for up to 7, 11, 16 or more bits: 0x0416 becomes D0 96.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf8FromCp866(std::string_view cp866) {
  std::string out;
  // Two bytes suit Cyrillic letters; box characters take three, and the string then grows as
  // needed.
  out.reserve(cp866.size() * 2);
  for (char c : cp866) AppendUtf8(out, UnicodeOfCp866(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace quilo
