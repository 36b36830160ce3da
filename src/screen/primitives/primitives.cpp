#include "screen/primitives/primitives.hpp"

#include <algorithm>
#include <string>

namespace {

constexpr int kRowBytes = kScreenColumns * 2;


bool IsNavigationScanCode(unsigned char code) {
  static constexpr unsigned char kAccepted[] = {kDownKey, kUpKey,   kLeftKey, kRightKey, kF1Key,  kInsertKey,
                                                kDeleteKey, kHomeKey, kEndKey, kPgUpKey,  kPgDnKey};
  return std::find(std::begin(kAccepted), std::end(kAccepted), code) != std::end(kAccepted);
}

}  // namespace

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

void SaveScreenRows(const Screen& screen, int first, int last, std::vector<std::int16_t>& buffer) {
  // A screen higher than the PC's needs more than the 4001 elements of its buffer.
  buffer.resize(std::max(buffer.size(), static_cast<std::size_t>(last) * kRowBytes));
  for (int k = (first - 1) * kRowBytes; k <= (last - 1) * kRowBytes + kRowBytes - 1; ++k) buffer[k] = screen.video[k];
}

void RestoreScreenRows(Screen& screen, int first, int last, const std::vector<std::int16_t>& buffer) {
  for (int k = (first - 1) * kRowBytes; k <= (last - 1) * kRowBytes + kRowBytes - 1; ++k) {
    screen.video[k] = static_cast<unsigned char>(buffer[k] & 0xFF);
  }
}

// Keys typed ahead are kept: over a slow line a held key arrives in bursts,
// and each of them counts.
int ReadKey(Screen& screen) {
  for (;;) {
    Key key = WaitForKey(screen);
    if (!key.extended) {
      if (key.code == kEnterKey || key.code == kEscapeKey || key.code == kSpaceKey || key.code == kTabKey) {
        return key.code;
      }
    } else if (IsNavigationScanCode(key.code)) {
      return key.code;
    }
  }
}
