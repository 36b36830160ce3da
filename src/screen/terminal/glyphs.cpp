#include "screen/terminal/glyphs.hpp"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <iterator>

#include "text/cp866.hpp"

namespace quilo {

std::array<wchar_t, 256> TerminalGlyphs() {
  std::array<wchar_t, 256> glyphs{};
  glyphs[0] = L' ';
  for (int byte = 1; byte < 256; ++byte) {
    char32_t glyph = ScreenGlyphOfCp866(static_cast<unsigned char>(byte));
    char bytes[MB_LEN_MAX];
    // A fresh state for each byte, because a failed conversion leaves the state unspecified.
    std::mbstate_t state{};
    bool shown = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state) != static_cast<std::size_t>(-1);
    glyphs[byte] = static_cast<wchar_t>(shown ? glyph : StandInOfGlyph(glyph));
  }
  return glyphs;
}

char StandInOfGlyph(char32_t glyph) {
  if (glyph < 0x80) return static_cast<char>(glyph);
  if (glyph >= 0x2500 && glyph <= 0x257F) {
    static constexpr char32_t kHorizontal[] = {0x2500, 0x2501, 0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D, 0x2550};
    static constexpr char32_t kVertical[] = {0x2502, 0x2503, 0x2506, 0x2507, 0x250A, 0x250B, 0x254E, 0x254F, 0x2551};
    if (std::find(std::begin(kHorizontal), std::end(kHorizontal), glyph) != std::end(kHorizontal)) return '-';
    if (std::find(std::begin(kVertical), std::end(kVertical), glyph) != std::end(kVertical)) return '|';
    // Corners, junctions and the remaining line pieces: 0x2550 gives '-', 0x2551 gives '|', but
    // the corner 0x2554 gives '+'.
    return '+';
  }
  if (glyph >= 0x2580 && glyph <= 0x259F) return '#';  // blocks and shades
  switch (glyph) {
    case 0x25BA:
    case 0x25B6: return '>';
    case 0x25C4:
    case 0x25C0: return '<';
    case 0x25B2: return '^';
    case 0x25BC: return 'v';
    case 0x00B7:
    case 0x2219:
    case 0x2022:
    case 0x25CB:
    case 0x25D8:
    case 0x25D9: return '.';
    case 0x00A0: return ' ';
    default: return '?';
  }
}

}  // namespace quilo
