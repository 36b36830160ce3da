// Feeds arbitrary bytes to the text routines: splitters, address keys and
// their sort, number pictures, clock texts and case conversion.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/clock_text.hpp"
#include "text/numbers.hpp"
#include "text/sorts.hpp"
#include "text/split.hpp"
#include "text/strings.hpp"

using namespace quilo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  TextList words(21);
  SplitText(text, ' ', words);
  SplitText(text.substr(0, size / 2), ',', words);
  TextList pieces(3);
  CommaSplit(text, pieces, 2);
  TextList addresses(1);
  SplitText(text, '\n', addresses);
  for (const std::string& address : addresses) AddressSortKey(address);
  SortByAddress(addresses);
  double number = ReadNumber(text);
  long long whole = RoundHalfEven(number);
  FormatPicture(whole, "###,###,###");
  FormatPicture(whole, "####");
  FormatClock(whole);
  ParseClock(text);
  for (char c : text) UpperCaseLetter(c);
  PadRight(text, size % 100);
  return 0;
}
