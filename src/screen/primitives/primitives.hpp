#pragma once

#include <string_view>

#include "screen/primitives/screen.hpp"

namespace quilo {

// The screen routines the browser and its pickers are built on. Each writes at
// the position and in the current colours its caller gives and keeps nothing.

/// Writes the text on the row, centred (an odd blank goes to the right), with the cursor hidden.
void PrintCentered(Screen& screen, int row, std::string_view text);

/// Fills the rectangle with the pattern repeated from its first character on every row.
void FillArea(Screen& screen, int top, int left, int bottom, int right, std::string_view pattern);

/// Which way ScrollWindow moves the rows.
enum class ScrollDirection { kUp, kDown };

/// Scrolls the rectangle by the line count; the rows freed become blanks on the background.
void ScrollWindow(Screen& screen, int top, int left, int bottom, int right, int lines, int background,
                  ScrollDirection direction);

}  // namespace quilo
