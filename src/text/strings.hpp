#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace quilo {

/// The text filled out to the width with the first character of the fill;
/// a text already as wide or wider comes back unchanged.
std::string PadRight(std::string_view text, std::size_t width, std::string_view fill = " ");

/// The text cut to the width or filled with blanks on the right: a fixed-width text column.
std::string FitColumn(std::string_view text, std::size_t width);

/// FitColumn appended to a text.
void AppendColumn(std::string& text, std::string_view column, std::size_t width);

/// The text without blanks at either end (blanks only, not tabs).
std::string_view TrimBlanks(std::string_view text);

/// The text with the ASCII letters a-z in upper case.
std::string UpperAscii(std::string_view text);

/// The text with the ASCII letters A-Z in lower case.
std::string LowerAscii(std::string_view text);

/// A character in upper case, the small Russian letters of CP866 included (ё stays).
char UpperCaseLetter(char c);

/// Characters first..first+count-1 of the text (1-based), as far as the text has them: a first
/// past the end (or 0) gives the empty text. Every cut of a log line goes through here, since a
/// line of any length, a short one above all, may stand where a cut expects a longer one.
inline std::string_view Mid(std::string_view text, std::size_t first, std::size_t count = std::string_view::npos) {
  if (first < 1 || first > text.size()) return {};
  return std::string_view(text.data() + first - 1, std::min(count, text.size() - (first - 1)));
}

/// True when the text holds a control byte: one below 0x20, or 0x7F.
bool HoldsControlBytes(std::string_view text);

/// The text with each control byte (below 0x20, or 0x7F) replaced by "?".
std::string MaskControlBytes(std::string_view text);

}  // namespace quilo
