/*
 * Reads numbers from the front of a text and writes them in fixed pictures or digit groups.
 * Reading goes through one scanner that yields a double, and ReadInteger rounds its result;
 * writing in pictures builds the digits from the right through PutDigits. Values at the ends of
 * the range are held there instead of overflowing.
 */
#include "text/numbers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace quilo {

namespace {

struct Scan {
  bool found = false;
  double value = 0;
  std::size_t length = 0;
};

// Takes leading blanks, a sign, digits and a decimal part, and stops at the first other character:
// " -2.5x" gives -2.5 with length 5. Without a digit, as in "-" or ".", nothing is found and value
// and length are 0.
Scan ScanNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  Scan scan;
  double value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    scan.found = true;
    ++i;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value += (text[i] - '0') * scale;
      scale /= 10;
      scan.found = true;
      ++i;
    }
  }
  scan.value = scan.found ? (negative ? -value : value) : 0;
  scan.length = scan.found ? i : 0;
  return scan;
}

}  // namespace

double ReadNumber(std::string_view text) { return ScanNumber(text).value; }

bool StartsWithNumber(std::string_view text) { return ScanNumber(text).found; }

std::size_t NumberLength(std::string_view text) { return ScanNumber(text).length; }

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4. The
// limits come first because converting a double outside the range of long long is undefined.
long long RoundHalfEven(double value) {
  constexpr double kLimit = 9.2e18;
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return static_cast<long long>(kLimit);
  if (value <= -kLimit) return -static_cast<long long>(kLimit);
  return static_cast<long long>(std::nearbyint(value));
}

long long HeldSum(long long a, long long b) {
  // A log may claim any number of bytes: a total stops at the end of the range
  // instead of wrapping, and both ends stay clear of the one quotient that overflows.
  constexpr long long kEnd = std::numeric_limits<long long>::max();
  long long sum = 0;
  // A sum overflows only when both numbers have the same sign, so the sign of `a` tells which end
  // was passed.
  if (__builtin_add_overflow(a, b, &sum)) return a < 0 ? -kEnd : kEnd;
  return std::max(sum, -kEnd);
}

long long ReadInteger(std::string_view text) { return RoundHalfEven(ReadNumber(text)); }

// Writes backwards from `end` and returns the first character. The caller provides the room: up to
// 20 digits and 6 commas. Zero still gives one digit.
char* PutDigits(char* end, unsigned long long magnitude, bool grouped) {
  int digits = 0;
  do {
    if (grouped && digits > 0 && digits % 3 == 0) *--end = ',';
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  return end;
}

std::string FormatPicture(long long value, std::string_view picture) {
  std::string text;
  AppendPicture(text, value, picture);
  return text;
}

void AppendPicture(std::string& out, long long value, std::string_view picture) {
  bool grouped = picture.find(',') != std::string_view::npos;
  // Negating as unsigned also works for the lowest long long, whose magnitude has no positive
  // counterpart.
  unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  // The text is put together from its end: the digits, then the sign.
  char text[32];
  char* at = PutDigits(text + sizeof text, magnitude, grouped);
  if (value < 0) *--at = '-';
  std::size_t length = static_cast<std::size_t>(text + sizeof text - at);
  // A number too wide is written whole behind a '%': 12345 in "####" becomes "%12345".
  if (length > picture.size()) {
    out += '%';
  } else {
    out.append(picture.size() - length, ' ');
  }
  out.append(at, length);
}

// Gives the value as it comes back after being written out and read through a double:
// 9007199254740993 returns as 9007199254740992.
long long ReadBackInteger(long long value) {
  constexpr long long kExact = 1LL << 53;
  if (value > -kExact && value < kExact) return value;
  return ReadInteger(std::to_string(value));
}

std::string GroupDigits(long long value, std::string_view separator) {
  const std::string digits = std::to_string(value);
  const std::size_t first = digits[0] == '-' ? 1 : 0;
  std::string out = digits.substr(0, first);
  for (std::size_t i = first; i < digits.size(); ++i) {
    // A separator goes where the digits left are a multiple of three: 1234567 is split before the
    // 2 and the 5.
    if (i > first && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string TwoDigits(long long value) {
  std::string text = std::to_string(value);
  return text.size() == 1 ? "0" + text : text;
}

}  // namespace quilo
