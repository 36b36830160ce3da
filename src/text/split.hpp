#pragma once

#include <string>
#include <string_view>
#include <vector>

/// A list of text slots addressed from 1 (slot 0 is unused).
using TextList = std::vector<std::string>;

/// Splits the text at every delimiter into slots 1..count and returns the count
/// (delimiters + 1). Slots above the count keep what they held; the list grows as needed.
int SplitText(std::string_view text, char delimiter, TextList& list);

/// Splits the text at commas into at most maxCount non-empty pieces, appended to
/// slots 1..count (the caller empties them first); returns the count.
int CommaSplit(std::string_view text, TextList& list, int maxCount);
