#include "screen/pickers/pickers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/cells.hpp"
#include "screen/test_screen.hpp"
#include "support/scratch.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

constexpr PickerColours kColours{15, 6, 1, 5};
const unsigned char kNormal = ColourAttribute(15, 6);
const unsigned char kHighlight = ColourAttribute(1, 5);

constexpr Key kDown = ScanKey(80);
constexpr Key kUp = ScanKey(72);
constexpr Key kPgUp = ScanKey(73);
constexpr Key kPgDn = ScanKey(81);
constexpr Key kHome = ScanKey(71);
constexpr Key kEnd = ScanKey(79);
constexpr Key kLeft = ScanKey(75);
constexpr Key kRight = ScanKey(77);
constexpr Key kEnter = CharacterKey(13);

// Items "Item 1".."Item n", each 90 characters wide, so that the long list has to cut them.
TextList Items(int count) {
  TextList items(1);
  for (int i = 1; i <= count; ++i) items.push_back(PadRight("Item " + std::to_string(i), 90, "."));
  return items;
}

std::deque<Key> Repeat(Key key, int times) { return std::deque<Key>(times, key); }

// The item shown on a window row, or "" when the row shows no item.
std::string ItemOnRow(const VideoMemory& video, int row) {
  std::string text = CellText(video, row, 2, 79);
  if (text.rfind("Item ", 0) != 0) return "";
  return text.substr(0, text.find('.'));
}

// The window row (9..23) whose cells carry the highlight colours, or 0.
int HighlightedRow(const VideoMemory& video) {
  int found = 0;
  for (int row = 9; row <= 23; ++row) {
    if (CellsHaveAttribute(video, row, 2, 79, kHighlight)) {
      if (found != 0) return -1;
      found = row;
    }
  }
  return found;
}

// Lets the user choose from a long list as the browser's call list does: shown
// at its position, then each two-byte key moves it, until Enter (the item
// chosen) or Esc (0).
int PickLong(Screen& screen, const TextList& items, LongListPosition& position) {
  const ListWindow window{9, 2, 23, 79, kColours};
  ShowInLongList(screen, items, window, position, position.currentItem);
  for (;;) {
    Key key = WaitForKey(screen);
    if (key == kEscKey) return 0;
    if (key == kEnter) return position.currentItem;
    if (key.extended) MoveInLongList(screen, items, window, position, key.code);
  }
}

// Lets the user choose from a short list as the browser's call list does:
// every item written, the current one highlighted, and each key moving the
// highlight, until Enter (the item chosen) or Esc (0).
int PickShort(Screen& screen, const TextList& items, int startItem) {
  const ListWindow window{9, 2, 23, 79, kColours};
  const int count = static_cast<int>(items.size()) - 1;
  int current = startItem;
  for (int i = 1; i <= count; ++i) DrawShortListItem(screen, items, window, i, i == current);
  for (;;) {
    Key key = WaitForKey(screen);
    if (key == kEscKey) return 0;
    if (key == kEnter) return current;
    DrawShortListItem(screen, items, window, current, false);
    current = MoveInShortList(current, count, key);
    DrawShortListItem(screen, items, window, current, true);
  }
}

}  // namespace

TEST(LongList, MovesLineByLineAndScrollsOnlyAtTheBottomRow) {
  TestScreen screen;
  TextList items = Items(20);
  LongListPosition position;
  screen.scriptedKeys = Repeat(kDown, 22);
  screen.scriptedKeys.push_back(kEnter);
  EXPECT_EQ(PickLong(screen, items, position), 20);
  const auto& shown = screen.shownScreens;
  ASSERT_EQ(shown.size(), 23u);

  EXPECT_EQ(ItemOnRow(shown[0], 9), "Item 1");
  EXPECT_EQ(ItemOnRow(shown[0], 23), "Item 15");
  EXPECT_EQ(CellText(shown[0], 9, 2, 79), PadRight("Item 1", 78, "."));  // cut to the window's width
  EXPECT_EQ(CellText(shown[0], 9, 80, 80), std::string(1, '\0'));
  EXPECT_EQ(HighlightedRow(shown[0]), 9);
  EXPECT_TRUE(CellsHaveAttribute(shown[0], 10, 2, 79, kNormal));

  // Fourteen Down arrows: item 15 on the bottom row, nothing scrolled.
  EXPECT_EQ(HighlightedRow(shown[14]), 23);
  EXPECT_EQ(ItemOnRow(shown[14], 9), "Item 1");
  // The fifteenth scrolls by one line.
  EXPECT_EQ(HighlightedRow(shown[15]), 23);
  EXPECT_EQ(ItemOnRow(shown[15], 23), "Item 16");
  EXPECT_EQ(ItemOnRow(shown[15], 9), "Item 2");
  EXPECT_EQ(ItemOnRow(shown[15], 22), "Item 15");
  // Item 20 after nineteen; further Down arrows change nothing.
  EXPECT_EQ(ItemOnRow(shown[19], 23), "Item 20");
  EXPECT_EQ(shown[20], shown[19]);
  EXPECT_EQ(shown[22], shown[19]);

  EXPECT_EQ(position.currentItem, 20);
  EXPECT_EQ(position.currentRow, 15);
}

TEST(LongList, UpScrollsBackAtTheTopRowAndStopsAtItemOne) {
  TestScreen screen;
  TextList items = Items(20);
  LongListPosition position;
  screen.scriptedKeys = Repeat(kDown, 17);
  for (Key key : Repeat(kUp, 20)) screen.scriptedKeys.push_back(key);
  EXPECT_EQ(PickLong(screen, items, position), 0);  // the script's end answers Esc
  const auto& shown = screen.shownScreens;
  ASSERT_EQ(shown.size(), 38u);
  EXPECT_EQ(ItemOnRow(shown[17], 9), "Item 4");
  EXPECT_EQ(ItemOnRow(shown[17], 23), "Item 18");
  EXPECT_EQ(HighlightedRow(shown[17]), 23);
  // Fourteen Up arrows bring the highlight to the top row on item 4, the next ones scroll down.
  EXPECT_EQ(HighlightedRow(shown[31]), 9);
  EXPECT_EQ(ItemOnRow(shown[31], 9), "Item 4");
  EXPECT_EQ(ItemOnRow(shown[32], 9), "Item 3");
  EXPECT_EQ(ItemOnRow(shown[32], 10), "Item 4");
  EXPECT_EQ(ItemOnRow(shown[32], 23), "Item 17");
  EXPECT_EQ(HighlightedRow(shown[32]), 9);
  EXPECT_EQ(ItemOnRow(shown[34], 9), "Item 1");
  EXPECT_EQ(ItemOnRow(shown[34], 23), "Item 15");
  EXPECT_EQ(shown[37], shown[34]);
  // The Up arrows past item 1 leave it on the top row.
  EXPECT_EQ(position.currentItem, 1);
  EXPECT_EQ(position.currentRow, 1);
}

TEST(LongList, OtherKeysChangeNothing) {
  TestScreen screen;
  TextList items = Items(20);
  LongListPosition position;
  // H, P, K and M share their codes with arrows' scan codes; F1, F2, Alt-X, Insert and Delete are
  // extended keys of no use here.
  screen.scriptedKeys = {kDown,
                         CharacterKey(32),
                         CharacterKey(9),
                         ScanKey(59),
                         kLeft,
                         kRight,
                         ScanKey(82),
                         ScanKey(83),
                         CharacterKey('P'),
                         CharacterKey('Q'),
                         CharacterKey('H'),
                         CharacterKey('K'),
                         CharacterKey('M'),
                         CharacterKey('7'),
                         ScanKey(60),
                         ScanKey(45),
                         kEnter};
  EXPECT_EQ(PickLong(screen, items, position), 2);
  EXPECT_TRUE(screen.scriptedKeys.empty());
  for (std::size_t i = 2; i < screen.shownScreens.size(); ++i)
    EXPECT_EQ(screen.shownScreens[i], screen.shownScreens[1]);
}

TEST(LongList, WhatEachKeyOfTheNavigationSetDoes) {
  struct Case {
    Key key;
    int chosen;  // after a Down arrow from item 1, the key, then Enter; 0 for Esc
  };
  const Case kCases[] = {{CharacterKey(9), 2}, {kEnter, 2},      {kEscKey, 0},    {CharacterKey(32), 2},
                         {ScanKey(59), 2},     {kHome, 1},       {kUp, 1},        {kPgUp, 1},
                         {kLeft, 2},           {kRight, 2},      {kEnd, 20},      {kDown, 3},
                         {kPgDn, 17},          {ScanKey(82), 2}, {ScanKey(83), 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key.code);
    TestScreen screen;
    TextList items = Items(20);
    LongListPosition position;
    screen.scriptedKeys = {kDown, c.key, kEnter};
    EXPECT_EQ(PickLong(screen, items, position), c.chosen);
  }
}

TEST(LongList, KeysTypedAheadAreKeptAndTakenBeforeTheScreenIsShown) {
  TestScreen screen;
  TextList items = Items(20);
  LongListPosition position;
  screen.waitingKeys = {CharacterKey('x'), CharacterKey('7'), kDown, kDown};
  screen.scriptedKeys = {kUp, kEnter};
  EXPECT_EQ(PickLong(screen, items, position), 2);
  ASSERT_EQ(screen.shownScreens.size(), 2u);
  EXPECT_EQ(HighlightedRow(screen.shownScreens[0]), 11);  // both Down arrows taken before it was shown
  EXPECT_EQ(HighlightedRow(screen.shownScreens[1]), 10);
}

TEST(LongList, AnExhaustedScriptAnswersEsc) {
  TestScreen screen;
  TextList items = Items(20);
  LongListPosition position;
  EXPECT_EQ(PickLong(screen, items, position), 0);
  EXPECT_EQ(screen.shownScreens.size(), 1u);
}

TEST(LongList, PagesByAWindowAndGoesToTheEnds) {
  TestScreen screen;
  TextList items = Items(40);
  LongListPosition position;
  // Down twice, then a page down, another, a third (which stops at the end), End, Home, PgUp at the top.
  screen.scriptedKeys = {kDown, kDown, kPgDn, kPgDn, kPgDn, kPgUp, kEnd, kHome, kPgUp, kEnter};
  EXPECT_EQ(PickLong(screen, items, position), 1);
  struct Shown {
    int top;
    int highlightedRow;
  };
  const Shown kExpected[] = {{1, 9},   {1, 10},  {1, 11},  {16, 11}, {26, 16},
                             {26, 23}, {11, 23}, {26, 23}, {1, 9},   {1, 9}};
  const auto& shown = screen.shownScreens;
  ASSERT_EQ(shown.size(), std::size(kExpected));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ItemOnRow(shown[i], 9), "Item " + std::to_string(kExpected[i].top));
    EXPECT_EQ(HighlightedRow(shown[i]), kExpected[i].highlightedRow);
  }
}

TEST(LongList, ShownAgainAfterEnterItStandsAsAtThatEnter) {
  TestScreen screen;
  TextList items = Items(20);
  LongListPosition position;
  screen.scriptedKeys = Repeat(kDown, 17);
  for (Key key : Repeat(kUp, 3)) screen.scriptedKeys.push_back(key);
  screen.scriptedKeys.push_back(kEnter);
  EXPECT_EQ(PickLong(screen, items, position), 15);
  VideoMemory atEnter = screen.video;
  EXPECT_EQ(position.currentItem, 15);
  EXPECT_EQ(position.currentRow, 12);

  // The browser lays the screen out afresh when it comes back to the list.
  SetScreenRows(screen, kScreenRows);
  screen.shownScreens.clear();
  screen.scriptedKeys = {kEnter};
  EXPECT_EQ(PickLong(screen, items, position), 15);
  EXPECT_EQ(screen.shownScreens[0], atEnter);
  EXPECT_EQ(HighlightedRow(screen.shownScreens[0]), 20);
  EXPECT_EQ(ItemOnRow(screen.shownScreens[0], 9), "Item 4");
}

TEST(ShortList, WrapsAroundAndJumpsToTheEnds) {
  TestScreen screen;
  TextList items = Items(5);
  screen.scriptedKeys = {kUp, kDown, kPgDn, kPgUp, kDown, kDown, kPgDn, kDown, kEnter};
  EXPECT_EQ(PickShort(screen, items, 1), 1);
  const int expectedRows[] = {9, 13, 9, 13, 9, 10, 11, 13, 9};
  ASSERT_EQ(screen.shownScreens.size(), 9u);
  for (std::size_t i = 0; i < screen.shownScreens.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(HighlightedRow(screen.shownScreens[i]), expectedRows[i]);
  }
  // Items are written whole, past the window's right column.
  EXPECT_EQ(CellText(screen.shownScreens[0], 9, 2, 80), PadRight("Item 1", 79, "."));
  EXPECT_EQ(ItemOnRow(screen.shownScreens[0], 14), "");
}

TEST(ShortList, TypedCapitalsNavigateSmallLettersDoNot) {
  TestScreen screen;
  TextList items = Items(5);
  screen.scriptedKeys = {CharacterKey('p'), CharacterKey('P'), CharacterKey('h'), CharacterKey('H'),
                         CharacterKey('Q'), CharacterKey('I'), CharacterKey('H'), kEnter};
  EXPECT_EQ(PickShort(screen, items, 3), 5);
  const int expectedRows[] = {11, 11, 12, 12, 11, 13, 9, 13};
  ASSERT_EQ(screen.shownScreens.size(), 8u);
  for (std::size_t i = 0; i < screen.shownScreens.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(HighlightedRow(screen.shownScreens[i]), expectedRows[i]);
  }
}

TEST(ShortList, EscLeaves) {
  TestScreen screen;
  TextList items = Items(5);
  screen.scriptedKeys = {kDown, kEscKey, kEnter};
  EXPECT_EQ(PickShort(screen, items, 1), 0);
}

TEST(ShortList, TakesKeysTypedAhead) {
  TestScreen screen;
  TextList items = Items(5);
  screen.waitingKeys = {kDown, kDown, kEnter};
  EXPECT_EQ(PickShort(screen, items, 1), 3);
}

namespace {

// Numbered lines "line 1", "line 2", ...
std::vector<std::string> NumberedLines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// The file line shown on each window row 2..24 ("" for a blank row), as numbers; 0 for a blank row.
std::vector<int> ShownLines(const VideoMemory& video) {
  std::vector<int> numbers;
  for (int row = 2; row <= 24; ++row) {
    std::string text = CellText(video, row);
    numbers.push_back(text.rfind("line ", 0) == 0 ? std::stoi(text.substr(5)) : 0);
    if (numbers.back() == 0) {
      EXPECT_EQ(text, std::string(80, ' ')) << row;
    }
  }
  return numbers;
}

std::vector<int> Range(int first, int last, int total = 23) {
  std::vector<int> numbers;
  for (int i = first; i <= last; ++i) numbers.push_back(i);
  numbers.resize(total, 0);
  return numbers;
}

// Shows the lines in the window as the browser's viewer does: drawn, then
// moved by each two-byte key and drawn again, until Esc (or the keys run out).
void View(Screen& screen, std::vector<std::string> lines, int top = 2, int left = 1, int bottom = 24, int right = 80) {
  const ViewedText text(std::move(lines));
  ViewerPosition position;
  DrawViewer(screen, top, left, bottom, right, text, position);
  for (;;) {
    Key key = WaitForKey(screen);
    if (key == kEscKey) return;
    if (key.extended && MoveInViewer(position, key.code, bottom - top + 1, text.lineCount)) {
      DrawViewer(screen, top, left, bottom, right, text, position);
    }
  }
}

}  // namespace

TEST(Viewer, ShortTextStaysAtItsFirstLine) {
  TestScreen screen;
  SetColours(screen, 5, 6);
  screen.scriptedKeys = {kDown, kEnd, kPgDn, kUp, kHome, kPgUp};
  View(screen, NumberedLines(10));
  ASSERT_EQ(screen.shownScreens.size(), 7u);
  for (const VideoMemory& shown : screen.shownScreens) EXPECT_EQ(ShownLines(shown), Range(1, 10));
  EXPECT_EQ(CellText(screen.shownScreens[0], 2), PadRight("line 1", 80));
  EXPECT_TRUE(CellsHaveAttribute(screen.shownScreens[0], 2, 1, 80, ColourAttribute(5, 6)));
  EXPECT_TRUE(CellsHaveAttribute(screen.shownScreens[0], 24, 1, 80, ColourAttribute(5, 6)));
  EXPECT_EQ(CellText(screen.shownScreens[0], 1, 1, 1), std::string(1, '\0'));  // outside the window
}

TEST(Viewer, DownAndEndStopAtTheLineBeforeTheLastPgDnPagesBeyond) {
  TestScreen screen;
  screen.scriptedKeys = {kEnd, kHome, kPgDn, kPgDn, kPgUp, kPgUp};
  for (Key key : Repeat(kDown, 7)) screen.scriptedKeys.push_back(key);
  View(screen, NumberedLines(30));
  const auto& shown = screen.shownScreens;
  ASSERT_EQ(shown.size(), 14u);
  EXPECT_EQ(ShownLines(shown[0]), Range(1, 23));
  EXPECT_EQ(ShownLines(shown[1]), Range(7, 29));   // End
  EXPECT_EQ(ShownLines(shown[2]), Range(1, 23));   // Home
  EXPECT_EQ(ShownLines(shown[3]), Range(24, 30));  // PgDn, then blank rows
  EXPECT_EQ(ShownLines(shown[4]), Range(7, 29));   // PgDn once more acts as End
  EXPECT_EQ(ShownLines(shown[5]), Range(1, 23));   // PgUp, not below the first line
  EXPECT_EQ(ShownLines(shown[6]), Range(1, 23));
  EXPECT_EQ(ShownLines(shown[12]), Range(7, 29));  // six Down arrows
  EXPECT_EQ(ShownLines(shown[13]), Range(7, 29));  // the seventh stops
}

TEST(Viewer, RightArrowShiftsEveryLineLeftArrowStopsAtTheFirstColumn) {
  TestScreen screen;
  screen.scriptedKeys = {kLeft, kRight, kRight, kRight, CharacterKey('M'), kLeft};
  View(screen, {"abcdefg", "abc", "", "abcd"});
  const auto& shown = screen.shownScreens;
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[1], shown[0]);
  EXPECT_EQ(CellText(shown[4], 2), PadRight("defg", 80));
  EXPECT_EQ(CellText(shown[4], 3), std::string(80, ' '));
  EXPECT_EQ(CellText(shown[4], 4), std::string(80, ' '));
  EXPECT_EQ(CellText(shown[4], 5), PadRight("d", 80));
  EXPECT_EQ(shown[5], shown[4]);  // a typed M is no Right arrow
  EXPECT_EQ(CellText(shown[6], 2), PadRight("cdefg", 80));
}

TEST(Viewer, NarrowWindowCutsLinesAndLeavesTheRestOfTheScreen) {
  TestScreen screen;
  View(screen, {"0123456789", "ab"}, 5, 11, 7, 16);
  const VideoMemory& shown = screen.shownScreens.back();
  EXPECT_EQ(CellText(shown, 5, 10, 17), std::string(1, '\0') + "012345" + std::string(1, '\0'));
  EXPECT_EQ(CellText(shown, 6, 11, 16), "ab    ");
  EXPECT_EQ(CellText(shown, 7, 11, 16), "      ");
}

TEST(Viewer, HasNoLineLimit) {
  TestScreen screen;
  screen.scriptedKeys = {kEnd, kUp};
  View(screen, NumberedLines(20000));
  EXPECT_EQ(ShownLines(screen.shownScreens[1]), Range(19977, 19999));
  EXPECT_EQ(ShownLines(screen.shownScreens[2]), Range(19976, 19998));
}

}  // namespace quilo
