#include "text/sorts.hpp"

#include <algorithm>
#include <cmath>

#include "text/numbers.hpp"

namespace quilo {

namespace {

std::string_view After(std::string_view text, char mark) {
  std::size_t at = text.find(mark);
  return at == std::string_view::npos ? text : text.substr(at + 1);
}

// A part beyond the 16-bit range takes the nearest end of it: every field keeps
// its six characters, so a long number cannot run into the next part's field,
// and the keys stay one fixed-width order in which such addresses sort together.
std::string KeyField(long long part) {
  part = std::clamp(part, -32768LL, 32767LL);
  std::string text = part < 0 ? std::to_string(part) : " " + std::to_string(part);
  return text.size() < 6 ? std::string(6 - text.size(), ' ') + text : text;
}

}  // namespace

std::string AddressSortKey(std::string_view address) {
  long long zone = ReadInteger(address);
  long long net = ReadInteger(After(address, ':'));
  double node = ReadNumber(After(address, '/'));
  long long point = address.find('.') == std::string_view::npos ? 0 : ReadInteger(After(address, '.'));
  long long wholeNode = RoundHalfEven(std::trunc(node));
  return KeyField(zone) + KeyField(net) + KeyField(wholeNode) + KeyField(point);
}

void SortByAddress(TextList& list) {
  if (list.size() < 2) return;
  std::size_t n = list.size() - 1;
  std::vector<std::string> keys(list.size());
  for (std::size_t i = 1; i <= n; ++i) keys[i] = AddressSortKey(list[i]);
  for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
    for (std::size_t i = gap; i <= n - 1; ++i) {
      // j runs down from i - gap + 1 in steps of gap while it stays at 1 or above
      for (std::size_t j = i - gap + 1; j >= 1; j -= gap) {
        if (keys[j] <= keys[j + gap]) break;
        std::swap(keys[j], keys[j + gap]);
        std::swap(list[j], list[j + gap]);
        if (j <= gap) break;
      }
    }
  }
}

}  // namespace quilo
