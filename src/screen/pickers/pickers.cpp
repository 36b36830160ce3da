#include "screen/pickers/pickers.hpp"

#include <algorithm>
#include <string>

#include "host/files.hpp"
#include "screen/primitives/primitives.hpp"
#include "text/strings.hpp"

namespace {

// Writes a list line at the row's left column, followed by a line end.
void WriteItem(Screen& screen, std::string_view text, int row, int left, int foreground, int background) {
  SetColours(screen, foreground, background);
  PlaceCursor(screen, row, left, false);
  WriteLine(screen, text);
}

int ItemCount(const TextList& items) { return static_cast<int>(items.size()) - 1; }

}  // namespace

int PickFromLongList(Screen& screen, const TextList& items, int top, int left, int bottom, int right,
                     const PickerColours& colours, LongListPosition& position,
                     std::vector<std::int16_t>& screenBuffer) {
  const int count = ItemCount(items);
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  auto show = [&](int item, int row, bool highlighted) {
    WriteItem(screen, Mid(items[item], 1, width), top + row - 1, left,
              highlighted ? colours.highlightForeground : colours.foreground,
              highlighted ? colours.highlightBackground : colours.background);
  };

  if (position.restoreFlag == 1) {
    RestoreScreenRows(screen, 1, kScreenRows, screenBuffer);
  } else {
    for (int i = 1; i <= std::min(height, count); ++i) show(i, i, false);
  }
  int item = position.currentItem;
  int row = position.currentRow;
  for (;;) {
    show(item, row, true);
    switch (ReadKey(screen)) {
      case kDownKey:
        show(item, row, false);
        if (row < height && item < count) {
          ++row;
          ++item;
        } else if (item < count) {
          ScrollWindow(screen, top, left, bottom, right, 1, colours.background, ScrollDirection::kUp);
          show(++item, row, false);
        }
        break;
      case kUpKey:
        show(item, row, false);
        if (row > 1) {
          --row;
          --item;
        } else if (item > 1) {
          ScrollWindow(screen, top, left, bottom, right, 1, colours.background, ScrollDirection::kDown);
          show(--item, row, false);
        }
        break;
      case kEscapeKey:
        return 0;
      case kEnterKey:
        position.currentItem = item;
        position.currentRow = row;
        position.restoreFlag = 1;
        SaveScreenRows(screen, 1, kScreenRows, screenBuffer);
        return item;
      default:
        break;
    }
  }
}

int PickFromShortList(Screen& screen, const TextList& items, int top, int left, const PickerColours& colours,
                      std::string_view escMode, int startItem) {
  const bool escLeaves = UpperCaseText(escMode) == "ON";
  const int count = ItemCount(items);
  if (count == 0) return 0;  // nothing to choose
  for (int i = 1; i <= count; ++i) WriteItem(screen, items[i], top + i - 1, left, colours.foreground, colours.background);
  int current = std::clamp(startItem, 1, count);
  for (;;) {
    WriteItem(screen, items[current], top + current - 1, left, colours.highlightForeground,
              colours.highlightBackground);
    const int previous = current;
    // Keys typed ahead are taken as they come, and a typed letter counts by
    // its code: capital P moves down as the Down arrow's scan code 80 does.
    Key key = WaitForKey(screen);
    if (key == kEscKey) {
      if (escLeaves) return 0;
    } else if (key == CharacterKey(kEnterKey)) {
      return current;
    } else if (key.code == kPgDnKey) {
      current = count;
    } else if (key.code == kPgUpKey) {
      current = 1;
    } else if (key.code == kDownKey) {
      ++current;
    } else if (key.code == kUpKey) {
      --current;
    }
    if (current > count) current = 1;
    if (current < 1) current = count;
    WriteItem(screen, items[previous], top + previous - 1, left, colours.foreground, colours.background);
  }
}

void ViewTextFile(Screen& screen, int top, int left, int bottom, int right, std::string_view fileName) {
  // The index holds where each line starts, never the text: only the lines of
  // the window are read, afresh for every redraw.
  TextReader reader(fileName);
  std::vector<std::uint64_t> lineStarts(1);
  std::string line;
  for (std::uint64_t start = reader.Offset(); reader.ReadLine(line); start = reader.Offset()) {
    lineStarts.push_back(start);
  }
  const int lineCount = static_cast<int>(lineStarts.size()) - 1;
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  int topLine = 1;
  int firstColumn = 1;

  auto draw = [&] {
    bool atEnd = topLine > lineCount;
    if (!atEnd) reader.Seek(lineStarts[topLine]);
    for (int row = top; row <= bottom; ++row) {
      if (atEnd || !reader.ReadLine(line)) {
        atEnd = true;
        line.clear();
      }
      PlaceCursor(screen, row, left, false);
      WriteText(screen, FitColumn(Mid(line, firstColumn), width));
    }
  };
  auto toEnd = [&] {
    if (lineCount - height >= 1) {
      topLine = lineCount - height;
      draw();
    } else {
      topLine = 1;
    }
  };

  draw();
  for (;;) {
    Key key = WaitForKey(screen);
    if (key == kEscKey) return;
    if (!key.extended) continue;
    switch (key.code) {
      case kUpKey:
        if (topLine > 1) {
          --topLine;
          draw();
        }
        break;
      case kDownKey:
        // The bottom row stops at the line before the last: call files end with an empty line.
        if (topLine + 1 + height <= lineCount) {
          ++topLine;
          draw();
        }
        break;
      case kPgUpKey:
        topLine = std::max(1, topLine - height);
        draw();
        break;
      case kPgDnKey:
        if (topLine + height <= lineCount) {
          topLine += height;
          draw();
        } else {
          toEnd();
        }
        break;
      case kHomeKey:
        topLine = 1;
        draw();
        break;
      case kEndKey:
        toEnd();
        break;
      case kRightKey:
        ++firstColumn;
        draw();
        break;
      case kLeftKey:
        if (firstColumn > 1) {
          --firstColumn;
          draw();
        }
        break;
      default:
        break;
    }
  }
}
