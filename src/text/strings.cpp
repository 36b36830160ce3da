/*
 * Pads, trims, recases and screens texts byte by byte, without consulting a locale. TrimBlanks
 * returns a view into its argument, while the padding, recasing and masking functions build new
 * strings. The search for control bytes and their masking follow the same definition of such a
 * byte.
 */
#include "text/strings.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quilo {

std::string PadRight(std::string_view text, std::size_t width, std::string_view fill) {
  std::string padded(text);
  // The size test comes first because the unsigned subtraction would wrap for a longer text;
  // front() needs a non-empty fill.
  if (padded.size() < width && !fill.empty()) padded.append(width - padded.size(), fill.front());
  return padded;
}

std::string FitColumn(std::string_view text, std::size_t width) { return PadRight(text.substr(0, width), width); }

void AppendColumn(std::string& text, std::string_view column, std::size_t width) {
  column = column.substr(0, width);
  text.append(column);
  text.append(width - column.size(), ' ');
}

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

char UpperCaseLetter(char c) {
  unsigned char byte = static_cast<unsigned char>(c);
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  // CP866 keeps а-п at A0-AF and р-я at E0-EF; their capitals stand at 80-9F.
  if (byte >= 0xA0 && byte <= 0xAF) return static_cast<char>(byte - 0x20);
  // This half moves by another distance: E0 becomes 90, right after the 8F that AF gives.
  if (byte >= 0xE0 && byte <= 0xEF) return static_cast<char>(byte - 0x50);
  return c;
}

namespace {

// Without the cast, a signed char would make bytes from 0x80 up negative and count CP866 letters
// as control bytes.
bool IsControlByte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

}  // namespace

bool HoldsControlBytes(std::string_view text) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: every line of the window goes through here.
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i del = _mm_set1_epi8(0x7F);
  for (; i + 16 <= text.size(); i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // The unsigned minimum with 0x1F leaves a byte unchanged only if it is at most 0x1F: 0x0A
    // stays, 0x41 becomes 0x1F and compares unequal.
    __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, below), bytes);
    if (_mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(bytes, del))) != 0) return true;
  }
#endif
  // Takes the last bytes, fewer than sixteen, or the whole text where SSE2 is absent.
  for (; i < text.size(); ++i) {
    if (IsControlByte(text[i])) return true;
  }
  return false;
}

std::string MaskControlBytes(std::string_view text) {
  std::string masked(text);
  for (char& c : masked) {
    if (IsControlByte(c)) c = '?';
  }
  return masked;
}

}  // namespace quilo
