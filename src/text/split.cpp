/*
 * Cuts a text into pieces, either copied into the 1-based slots of a reusable TextList or returned
 * as views into the caller's text. The list is grown when a slot is lacking and never shrunk, so
 * slots above the returned count can still hold an earlier split's words. The views from
 * SplitLines last only as long as the text they point into.
 */
#include "text/split.hpp"

namespace quilo {

int SplitText(std::string_view text, char delimiter, TextList& list) {
  int slot = 1;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(delimiter, start);
    std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (static_cast<std::size_t>(slot) >= list.size()) list.resize(slot + 1);
    list[slot].assign(piece);
    if (end == std::string_view::npos) return slot;
    start = end + 1;
    ++slot;
  }
}

int SplitText(std::string_view text, char delimiter, TextList& list, int mostSlots) {
  if (list.size() <= static_cast<std::size_t>(mostSlots)) list.resize(static_cast<std::size_t>(mostSlots) + 1);
  const char* at = text.data();
  const char* end = at + text.size();
  int slot = 1;
  for (;; ++slot) {
    const char* stop = at;
    while (stop != end && *stop != delimiter) ++stop;
    list[static_cast<std::size_t>(slot)].assign(at, static_cast<std::size_t>(stop - at));
    // Tested after the slot is filled, so mostSlots must be at least 1. "a b c" with mostSlots 2
    // returns 2 without scanning "c".
    if (stop == end || slot == mostSlots) return slot;
    at = stop + 1;
  }
}

int CommaSplit(std::string_view text, TextList& list, int maxCount) {
  int count = 0;
  bool open = false;
  for (char c : text) {
    if (c == ',') {
      open = false;
      continue;
    }
    if (!open) {
      // Checked only when a new piece begins, so the last permitted piece is still taken whole.
      if (count == maxCount) return count;
      ++count;
      open = true;
      if (static_cast<std::size_t>(count) >= list.size()) list.resize(count + 1);
    }
    list[count] += c;
  }
  return count;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    lines.push_back(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return lines;
}

}  // namespace quilo
