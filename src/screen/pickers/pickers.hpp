#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/primitives/screen.hpp"
#include "text/split.hpp"

// The interactive routines of the browser: two list pickers and a text viewer.
// Item lists are TextLists: items 1..n, the item count is the highest index.

/// Colours of a picker's lines: the normal ones and those of the highlighted line.
struct PickerColours {
  int foreground;
  int background;
  int highlightForeground;
  int highlightBackground;
};

/// Where a long list stands: its highlighted item and that item's row in the
/// window (1 for the top row), and whether the screen saved at the last Enter
/// is to be shown again.
struct LongListPosition {
  int currentItem = 1;
  int currentRow = 1;
  int restoreFlag = 0;
};

/// Lets the user choose a line of a list longer than its window, moving one line
/// at a time with Up and Down; returns the item chosen with Enter, or 0 for Esc.
/// Enter keeps the position and saves the screen into the buffer for the next call.
int PickFromLongList(Screen& screen, const TextList& items, int top, int left, int bottom, int right,
                     const PickerColours& colours, LongListPosition& position,
                     std::vector<std::int16_t>& screenBuffer);

/// Lets the user choose a line of a list that fits below the top row, with
/// wrap-around, PgUp/PgDn to the first and last line, and the capitals P, H, Q
/// and I for Down, Up, PgDn and PgUp; returns the item chosen with Enter, or 0
/// for Esc when the Esc mode is "ON" (Esc is ignored otherwise).
int PickFromShortList(Screen& screen, const TextList& items, int top, int left, const PickerColours& colours,
                      std::string_view escMode, int startItem);

/// Shows a text file in the window in the current colours and scrolls it with
/// the arrows, PgUp, PgDn, Home and End until Esc.
void ViewTextFile(Screen& screen, int top, int left, int bottom, int right, std::string_view fileName);
