/*
 * Draws on the text screen in two ways. Centred text and pattern fills go through PlaceCursor and
 * WriteText, so they move the cursor and use the current colours; scrolling copies cells inside
 * video memory and touches neither.
 */
#include "screen/primitives/primitives.hpp"

#include <algorithm>
#include <string>

namespace quilo {

// Five characters give (80 - 5) / 2 + 1 = column 38, with 37 blanks before and 38 after.
void PrintCentered(Screen& screen, int row, std::string_view text) {
  // A text wider than the screen starts at its first column.
  int column = std::max(1, (kScreenColumns - static_cast<int>(text.size())) / 2 + 1);
  PlaceCursor(screen, row, column, false);
  WriteText(screen, text);
}

void FillArea(Screen& screen, int top, int left, int bottom, int right, std::string_view pattern) {
  if (pattern.empty()) return;
  std::string rowText;
  for (int i = 0; i < right - left + 1; ++i) rowText += pattern[i % pattern.size()];
  for (int row = top; row <= bottom; ++row) {
    PlaceCursor(screen, row, left, screen.cursorVisible);
    WriteText(screen, rowText);
  }
}

void ScrollWindow(Screen& screen, int top, int left, int bottom, int right, int lines, int background,
                  ScrollDirection direction) {
  bool up = direction == ScrollDirection::kUp;
  int height = bottom - top + 1;
  unsigned char blank = ColourAttribute(0, background);
  // Filling starts at the edge the rows move towards, so a source row is read before it is
  // overwritten. Rows 1 to 5 scrolled up by 2: 3, 4, 5 land on 1, 2, 3, then 4 and 5 go blank.
  for (int i = 0; i < height; ++i) {
    int row = up ? top + i : bottom - i;
    int source = up ? row + lines : row - lines;
    bool moved = source >= top && source <= bottom;
    for (int column = left; column <= right; ++column) {
      int to = CellOffset(row, column);
      int from = CellOffset(source, column);
      screen.video[to] = moved ? screen.video[from] : ' ';
      screen.video[to + 1] = moved ? screen.video[from + 1] : blank;
    }
  }
}

}  // namespace quilo
