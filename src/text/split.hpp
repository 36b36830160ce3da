#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quilo {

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

/// The text cut into its lines, each without its LF (a CR before it stays); a
/// last line without an LF is a line too, and a final LF begins none.
std::vector<std::string_view> SplitLines(std::string_view text);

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
    const std::size_t size = line.size();
    std::size_t kept = size;  // the part of the line that its slots take in
    int count = 1;
    start_[1] = 0;
    // A blank ends the word in hand; true once the last slot is filled.
    auto blankAt = [&](std::size_t at) {
      length_[count] = at - start_[count];
      if (count == kSlots) {
        kept = at;
        return true;
      }
      start_[++count] = at + 1;
      return false;
    };
    bool full = false;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
      // Eight bytes at a time: a mask with the high bit of every blank byte.
      constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
      for (; !full && i + 8 <= size; i += 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, begin + i, 8);
        std::uint64_t x = bytes ^ 0x2020202020202020ULL;
        std::uint64_t blanks = ~(((x & kLow7) + kLow7) | x) & ~kLow7;
        for (; blanks != 0 && !full; blanks &= blanks - 1) {
          full = blankAt(i + static_cast<std::size_t>(std::countr_zero(blanks) >> 3));
        }
      }
    }
    for (; !full && i < size; ++i) {
      if (begin[i] == ' ') full = blankAt(i);
    }
    if (!full) length_[count] = size - start_[count];
    unsigned used = 0;
    for (int slot = count + 1; slot <= kSlots; ++slot) used |= 1u << owner_[slot];
    int copy = 0;
    while (used & (1u << copy)) ++copy;
    copies_[copy].assign(begin, kept);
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

}  // namespace quilo
