#include "text/strings.hpp"

std::string PadRight(std::string_view text, std::size_t width, std::string_view fill) {
  std::string padded(text);
  if (padded.size() < width && !fill.empty()) padded.append(width - padded.size(), fill.front());
  return padded;
}

std::string FitColumn(std::string_view text, std::size_t width) {
  return PadRight(text.substr(0, width), width);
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

std::string UpperCaseText(std::string_view text) {
  std::string upper = UpperAscii(text);
  for (char& c : upper) {
    unsigned char byte = static_cast<unsigned char>(c);
    // CP866 keeps а-п at A0-AF and р-я at E0-EF; their capitals stand at 80-9F.
    if (byte >= 0xA0 && byte <= 0xAF) c = static_cast<char>(byte - 0x20);
    if (byte >= 0xE0 && byte <= 0xEF) c = static_cast<char>(byte - 0x50);
  }
  return upper;
}

std::string_view Mid(std::string_view text, std::size_t first, std::size_t count) {
  if (first < 1 || first > text.size()) return {};
  return text.substr(first - 1, count);
}
