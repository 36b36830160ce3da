/*
 * Turns link addresses into page file names: PageStemOfAddress gives a stem of lower-case letters,
 * digits, dots, hyphens and escapes, and LinkPageNames adds .html and keeps the names apart.
 * MonthPageName builds names from a stem that it takes as given.
 */
#include "reports/web/site_names.hpp"

#include <array>

#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// Longer stems are cut: a name stays well inside every filesystem's limit.
constexpr std::size_t kLongestStem = 120;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSmall(char c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAlnum(char c) { return IsDigit(c) || IsSmall(c) || IsCapital(c); }

void AppendEscape(std::string& stem, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  stem += '_';
  stem += kHex[byte >> 4];
  stem += kHex[byte & 15];
}

// Device names that one widespread filesystem keeps for itself, whatever follows their first ".".
bool IsDeviceName(std::string_view stem) {
  static const std::array<std::string_view, 4> kDevices = {"con", "prn", "aux", "nul"};
  std::string_view base = Mid(stem, 1, stem.find('.'));
  for (std::string_view device : kDevices) {
    if (base == device) return true;
  }
  return base.size() == 4 && (Mid(base, 1, 3) == "com" || Mid(base, 1, 3) == "lpt") && IsDigit(base[3]);
}

}  // namespace

std::string PageStemOfAddress(std::string_view address) {
  std::string stem;
  // The limit is tested before each addition, so an escape begun at 119 characters ends at 122.
  for (std::size_t i = 0; i < address.size() && stem.size() < kLongestStem; ++i) {
    char c = address[i];
    if (IsDigit(c) || IsSmall(c) || c == '-') {
      stem += c;
    } else if (IsCapital(c)) {
      stem += static_cast<char>(c - 'A' + 'a');
    } else if (c == ':' || c == '/') {
      // 2:50/7.1 becomes 2-50-7.1; a dot stays only between letters or digits, and is otherwise
      // escaped as _2e.
      stem += '-';
    } else if (c == '.' && i > 0 && IsAlnum(address[i - 1]) && i + 1 < address.size() && IsAlnum(address[i + 1])) {
      stem += '.';
    } else {
      AppendEscape(stem, static_cast<unsigned char>(c));
    }
  }
  if (stem.empty()) return "_";
  // Escaping the first character breaks the match: con becomes _63on.
  if (IsDeviceName(stem)) {
    std::string escaped;
    AppendEscape(escaped, static_cast<unsigned char>(stem[0]));
    stem = escaped + std::string(Mid(stem, 2));
  }
  return stem;
}

std::vector<std::string> LinkPageNames(const std::vector<Link>& links, const std::set<std::string>& taken) {
  std::set<std::string> used = taken;
  std::vector<std::string> names;
  names.reserve(links.size());
  for (const Link& link : links) {
    std::string stem = PageStemOfAddress(link.address);
    std::string name = stem + ".html";
    // Different addresses can share a stem, as a:1 and a/1 both give a-1; the second then becomes
    // a-1_x2.html, so link order decides which keeps the plain name. No escape has an x after its
    // underscore, so the mark cannot come from an address.
    for (int n = 2; used.count(name) > 0; ++n) name = stem + "_x" + std::to_string(n) + ".html";
    used.insert(name);
    names.push_back(std::move(name));
  }
  return names;
}

std::string MonthPageName(std::string_view stem, int year, int month) {
  return std::string(stem) + "_m" + std::to_string(year) + "-" + TwoDigits(month) + ".html";
}

}  // namespace quilo
