#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A list of text slots addressed from 1 (slot 0 is unused).
using TextList = std::vector<std::string>;

/// Splits the text at every delimiter into slots 1..count and returns the count
/// (delimiters + 1). Slots above the count keep what they held; the list grows as needed.
int SplitText(std::string_view text, char delimiter, TextList& list);

/// SplitText for a reader that looks at slots 1..mostSlots only: the pieces from
/// slot mostSlots on are left out (the last slot set ends at its own delimiter).
/// Returns the number of slots set.
int SplitText(std::string_view text, char delimiter, TextList& list, int mostSlots);

/// Splits the text at commas into at most maxCount non-empty pieces, appended to
/// slots 1..count (the caller empties them first); returns the count.
int CommaSplit(std::string_view text, TextList& list, int maxCount);

/// Words 1..kSlots of the lines split at " " so far, as SplitText leaves them in
/// a list: a line with fewer words keeps the words of earlier lines in the
/// slots above its own. Words beyond kSlots are not kept.
template <int kSlots>
class WordChain {
 public:
  /// Splits the line; returns the number of slots it set itself.
  int Split(std::string_view line) {
    // Only the slots up to the line's own count change; the slots above keep
    // pointing into the copies of earlier lines, which must not be overwritten.
    const char* begin = line.data();
    const char* at = begin;
    const char* end = at + line.size();
    int count = 0;
    for (;;) {
      const char* stop = at;  // words are short: a plain loop beats a search call per word
      while (stop != end && *stop != ' ') ++stop;
      ++count;
      start_[count] = static_cast<std::size_t>(at - begin);
      length_[count] = static_cast<std::size_t>(stop - at);
      if (stop == end || count == kSlots) {
        end = stop;
        break;
      }
      at = stop + 1;
    }
    unsigned used = 0;
    for (int slot = count + 1; slot <= kSlots; ++slot) used |= 1u << owner_[slot];
    int copy = 0;
    while (used & (1u << copy)) ++copy;
    copies_[copy].assign(begin, static_cast<std::size_t>(end - begin));
    for (int slot = 1; slot <= count; ++slot) owner_[slot] = copy;
    return count;
  }

  /// The word in a slot (1..kSlots).
  std::string_view operator[](int slot) const {
    return std::string_view(copies_[owner_[slot]]).substr(start_[slot], length_[slot]);
  }

 private:
  std::string copies_[kSlots + 1];
  int owner_[kSlots + 1] = {};
  std::size_t start_[kSlots + 1] = {};
  std::size_t length_[kSlots + 1] = {};
};
