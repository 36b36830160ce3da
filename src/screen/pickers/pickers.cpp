/*
 * Draws item lists and a text view in a window of the screen and works out where a key moves them.
 * A long list's position is its current item and that item's row, from which the top item follows;
 * Up and Down repaint single lines, while the other moves go through one clamping step and a full
 * redraw. A short list never scrolls, so item i stays on the window's i-th row. Moves in a short
 * list or the viewer draw nothing: the caller redraws from the result.
 */
#include "screen/pickers/pickers.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "screen/primitives/primitives.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// Writes a list line at the row's left column, followed by a line end.
void WriteItem(Screen& screen, std::string_view text, int row, int left, int foreground, int background) {
  SetColours(screen, foreground, background);
  PlaceCursor(screen, row, left, false);
  WriteLine(screen, text);
}

// Index 0 holds no item, so a list of size 1 counts as empty.
int ItemCount(const TextList& items) { return static_cast<int>(items.size()) - 1; }

int Height(const ListWindow& window) { return window.bottom - window.top + 1; }

// Writes a long list's item on a window row, cut to the window's width.
void ShowLongItem(Screen& screen, const TextList& items, const ListWindow& window, int item, int row,
                  bool highlighted) {
  const PickerColours& colours = window.colours;
  WriteItem(screen, Mid(items[item], 1, window.right - window.left + 1), window.top + row - 1, window.left,
            highlighted ? colours.highlightForeground : colours.foreground,
            highlighted ? colours.highlightBackground : colours.background);
}

// The window's top item: the current item's, less its row.
int TopItem(const LongListPosition& position) { return position.currentItem - position.currentRow + 1; }

// Puts the highlight on the item with the window from the top item on, both
// kept within the list and the item within the window.
void Place(LongListPosition& position, int item, int top, int height, int count) {
  // An empty list gives item 1: the inner max keeps the upper bound from falling below the lower,
  // which std::clamp does not allow.
  item = std::clamp(item, 1, std::max(1, count));
  top = std::clamp(top, 1, std::max(1, count - height + 1));
  // This comes last so that the item's visibility wins over the requested top. If the window has
  // shrunk to 15 rows while item 30 of 40 stood on row 20, top 11 is raised to 16 and the item
  // lands on row 15.
  top = std::clamp(top, item - height + 1, item);
  position.currentItem = item;
  position.currentRow = item - top + 1;
}

}  // namespace

void DrawLongList(Screen& screen, const TextList& items, const ListWindow& window, const LongListPosition& position) {
  const int count = ItemCount(items);
  const int top = TopItem(position);
  for (int row = 1; row <= Height(window); ++row) {
    int item = top + row - 1;
    if (item >= 1 && item <= count) {
      ShowLongItem(screen, items, window, item, row, item == position.currentItem);
    } else {
      WriteItem(screen, std::string(window.right - window.left + 1, ' '), window.top + row - 1, window.left,
                window.colours.foreground, window.colours.background);
    }
  }
}

bool MoveInLongList(Screen& screen, const TextList& items, const ListWindow& window, LongListPosition& position,
                    int code) {
  const int count = ItemCount(items);
  const int height = Height(window);
  int& item = position.currentItem;
  int& row = position.currentRow;
  switch (code) {
    case kDownKey:
      // The old line loses its highlight before any scrolling, or a highlighted copy would move
      // along with the window's contents. On the last item neither branch runs and the highlight
      // is simply put back.
      ShowLongItem(screen, items, window, item, row, false);
      if (row < height && item < count) {
        ++row;
        ++item;
      } else if (item < count) {
        // At the bottom edge the row stays and the contents move up instead; the line this frees
        // is written by the ShowLongItem below.
        ScrollWindow(screen, window.top, window.left, window.bottom, window.right, 1, window.colours.background,
                     ScrollDirection::kUp);
        ++item;
      }
      ShowLongItem(screen, items, window, item, row, true);
      return true;
    case kUpKey:
      ShowLongItem(screen, items, window, item, row, false);
      if (row > 1) {
        --row;
        --item;
      } else if (item > 1) {
        ScrollWindow(screen, window.top, window.left, window.bottom, window.right, 1, window.colours.background,
                     ScrollDirection::kDown);
        --item;
      }
      ShowLongItem(screen, items, window, item, row, true);
      return true;
    // Item and top move together, so the highlight keeps its row until the list's end stops the
    // window. With 40 items in 15 rows, item 5 on row 5 goes to item 20 on row 5, then to item 35
    // with top 26, on row 10.
    case kPgDnKey: Place(position, item + height, TopItem(position) + height, height, count); break;
    case kPgUpKey: Place(position, item - height, TopItem(position) - height, height, count); break;
    case kHomeKey: Place(position, 1, 1, height, count); break;
    case kEndKey: Place(position, count, count, height, count); break;
    default: return false;
  }
  DrawLongList(screen, items, window, position);
  return true;
}

void ShowInLongList(Screen& screen, const TextList& items, const ListWindow& window, LongListPosition& position,
                    int item) {
  const int top = TopItem(position);
  const int height = Height(window);
  bool inWindow = item >= top && item < top + height;
  // For an item outside the window, the top asked for keeps the highlight on its present row, as
  // far as the clamping in Place allows.
  Place(position, item, inWindow ? top : item - position.currentRow + 1, height, ItemCount(items));
  DrawLongList(screen, items, window, position);
}

void DrawShortListItem(Screen& screen, const TextList& items, const ListWindow& window, int item, bool highlighted) {
  const PickerColours& colours = window.colours;
  // The text is written uncut and the row is not checked against the window, so the caller must
  // use this for lists that fit.
  WriteItem(screen, items[item], window.top + item - 1, window.left,
            highlighted ? colours.highlightForeground : colours.foreground,
            highlighted ? colours.highlightBackground : colours.background);
}

// A typed letter counts by its code: capital P moves down as the Down arrow's scan code 80 does.
int MoveInShortList(int current, int count, Key key) {
  if (key.code == kPgDnKey) {
    current = count;
  } else if (key.code == kPgUpKey) {
    current = 1;
  } else if (key.code == kDownKey) {
    ++current;
  } else if (key.code == kUpKey) {
    --current;
  }
  // Stepping off either end wraps: of 5 items, Down on 5 gives 6 and then 1, Up on 1 gives 0 and
  // then 5.
  if (current > count) current = 1;
  if (current < 1) current = count;
  return current;
}

// The count is read from the member, since textLines has been moved from by then; this relies on
// lines being declared before lineCount.
ViewedText::ViewedText(std::vector<std::string> textLines)
    : lines(std::move(textLines)), lineCount(static_cast<int>(lines.size())) {}

void DrawViewer(Screen& screen, int top, int left, int bottom, int right, const ViewedText& text,
                const ViewerPosition& position) {
  for (int row = top; row <= bottom; ++row) {
    const int line = position.topLine + row - top;  // rows past the end stay blank
    std::string_view shown = line >= 1 && line <= text.lineCount ? std::string_view(text.lines[line - 1]) : "";
    PlaceCursor(screen, row, left, false);
    WriteText(screen, FitColumn(Mid(shown, position.firstColumn), right - left + 1));
  }
}

bool MoveInViewer(ViewerPosition& position, int code, int height, int lineCount) {
  int& topLine = position.topLine;
  auto toEnd = [&] {
    if (lineCount - height >= 1) {
      topLine = lineCount - height;
      return true;
    }
    topLine = 1;
    return false;
  };
  switch (code) {
    case kUpKey:
      if (topLine <= 1) return false;
      --topLine;
      return true;
    case kDownKey:
      // The bottom row stops at the line before the last: call files end with an empty line.
      if (topLine + 1 + height > lineCount) return false;
      ++topLine;
      return true;
    case kPgUpKey: topLine = std::max(1, topLine - height); return true;
    case kPgDnKey:
      if (topLine + height > lineCount) return toEnd();
      topLine += height;
      return true;
    case kHomeKey: topLine = 1; return true;
    case kEndKey: return toEnd();
    case kRightKey: ++position.firstColumn; return true;
    case kLeftKey:
      if (position.firstColumn <= 1) return false;
      --position.firstColumn;
      return true;
    default: return false;
  }
}

}  // namespace quilo
