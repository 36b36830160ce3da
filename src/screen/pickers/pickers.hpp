#pragma once

#include <string>
#include <vector>

#include "screen/primitives/screen.hpp"
#include "text/split.hpp"

namespace quilo {

// The steps the browser's call list and viewer are made of (drawing, and acting
// on one key), from which the browser builds its own key loop.
// Item lists are TextLists: items 1..n, the item count is the highest index.

/// Colours of a picker's lines: the normal ones and those of the highlighted line.
struct PickerColours {
  int foreground;
  int background;
  int highlightForeground;
  int highlightBackground;
};

/// A picker's window: rows top..bottom, columns left..right, and its colours.
struct ListWindow {
  int top;
  int left;
  int bottom;
  int right;
  PickerColours colours;
};

/// Where a long list stands: its highlighted item and that item's row in the
/// window (1 for the top row).
struct LongListPosition {
  int currentItem = 1;
  int currentRow = 1;
};

/// Writes the long list's window, from the item on its top row on, with the current item highlighted.
void DrawLongList(Screen& screen, const TextList& items, const ListWindow& window, const LongListPosition& position);

/// Acts on a navigation key in a long list: Up and Down move the highlight a line and
/// scroll the window at its edges, PgUp and PgDn move by a window, Home and End go to
/// the first and last item. False for any other code, which changes nothing.
bool MoveInLongList(Screen& screen, const TextList& items, const ListWindow& window, LongListPosition& position,
                    int code);

/// Puts the long list's highlight on the item, moving the window only when the item
/// is not in it, and draws the window.
void ShowInLongList(Screen& screen, const TextList& items, const ListWindow& window, LongListPosition& position,
                    int item);

/// Writes one item of a short list at its row, highlighted or not.
void DrawShortListItem(Screen& screen, const TextList& items, const ListWindow& window, int item, bool highlighted);

/// The item a key makes current in a short list of `count` items, with wrap-around:
/// Down and Up (or P and H) the next and previous, PgDn and PgUp (or Q and I) the last and first.
int MoveInShortList(int current, int count, Key key);

/// The lines that the viewer shows, held in memory: a call's lines are few.
struct ViewedText {
  explicit ViewedText(std::vector<std::string> textLines);
  std::vector<std::string> lines;  ///< line i at index i - 1
  int lineCount = 0;
};

/// The viewer's top line and first column, both from 1.
struct ViewerPosition {
  int topLine = 1;
  int firstColumn = 1;
};

/// Writes the lines of the window in the current colours, blank rows past the end.
void DrawViewer(Screen& screen, int top, int left, int bottom, int right, const ViewedText& text,
                const ViewerPosition& position);

/// Acts on a two-byte key in the viewer of a window `height` rows high; true when the
/// window is to be drawn again.
bool MoveInViewer(ViewerPosition& position, int code, int height, int lineCount);

}  // namespace quilo
