/*
 * Checks writing, centring, filling and scrolling by the cells they leave in video memory. Each
 * test builds its own screen, calls the routine and reads the result back with CellText and
 * CellsHaveAttribute, so no state passes between tests. Where the question is which row moved or
 * was overwritten, the test starts from LetteredScreen, whose rows differ in letter and colour. A
 * fresh TestScreen instead has character 0 in its unwritten cells, which tells an untouched cell
 * from a written space.
 */
#include "screen/primitives/primitives.hpp"

#include <gtest/gtest.h>

#include <string>

#include "screen/cells.hpp"
#include "screen/test_screen.hpp"

namespace quilo {

namespace {

// A screen whose every row r is filled with the letter 'a' + r - 1 in colours r on 1.
Screen LetteredScreen() {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    // The mask keeps the foreground within 0..15: row 16 gets 0 and row 25 gets 9. Neighbouring
    // rows still differ, so a row that moves without its attributes is noticed.
    SetColours(screen, row & 0x0F, 1);
    PlaceCursor(screen, row, 1, true);
    // This also fills row 25 to its last column. If that scrolled the screen, every letter would
    // end up one row too high.
    WriteText(screen, std::string(kScreenColumns, static_cast<char>('a' + row - 1)));
  }
  return screen;
}

}  // namespace

TEST(ScreenWriting, CellsHoldCharacterAndColours) {
  TestScreen screen;
  SetColours(screen, 14, 3);
  PlaceCursor(screen, 2, 5, true);
  WriteText(screen, "Hi");
  EXPECT_EQ(screen.video[CellOffset(2, 5)], 'H');
  EXPECT_EQ(screen.video[CellOffset(2, 6)], 'i');
  // 3 * 16 + 14 = 62, which is 0x3E.
  EXPECT_EQ(screen.video[CellOffset(2, 5) + 1], 0x3E);  // foreground low, background above it
  // One full row of 80 cells and four more columns come first: 84 cells of two bytes each make
  // 168.
  EXPECT_EQ(CellOffset(2, 5), 168);
  EXPECT_EQ(screen.cursorColumn, 7);
}

TEST(ScreenWriting, FullRowsNeitherSkipARowNorScroll) {
  TestScreen screen;
  PlaceCursor(screen, 6, 1, true);
  WriteLine(screen, std::string(80, 'x'));
  WriteLine(screen, std::string(80, 'y'));
  // If filling column 80 moved the cursor down and the line end moved it again, the y's would land
  // on row 8 instead.
  EXPECT_EQ(CellText(screen.video, 7), std::string(80, 'y'));
  EXPECT_EQ(screen.cursorRow, 8);

  PlaceCursor(screen, 25, 1, true);
  WriteText(screen, std::string(80, 'z'));  // the bottom-right cell included
  EXPECT_EQ(CellText(screen.video, 25), std::string(80, 'z'));
  EXPECT_EQ(CellText(screen.video, 7), std::string(80, 'y'));
}

TEST(ScreenWriting, LineEndOnTheBottomRowMovesTheScreenUp) {
  Screen screen = LetteredScreen();
  SetColours(screen, 7, 2);
  PlaceCursor(screen, 25, 1, true);
  WriteLine(screen, "");
  // Row 1 lost its a's and took row 2's b's; the y's of row 25 are now on row 24.
  EXPECT_EQ(CellText(screen.video, 1), std::string(80, 'b'));
  EXPECT_EQ(CellText(screen.video, 24), std::string(80, 'y'));
  EXPECT_EQ(CellText(screen.video, 25), std::string(80, ' '));
  // The new row takes the colours set just before the call, not the 9 on 1 that row 25 had.
  EXPECT_TRUE(CellsHaveAttribute(screen.video, 25, 1, 80, ColourAttribute(7, 2)));
}

TEST(ScreenWriting, ClearScreenBlanksInTheCurrentColours) {
  Screen screen = LetteredScreen();
  SetColours(screen, 5, 6);
  ClearScreen(screen);
  for (int row = 1; row <= kScreenRows; ++row) {
    EXPECT_EQ(CellText(screen.video, row), std::string(80, ' '));
    EXPECT_TRUE(CellsHaveAttribute(screen.video, row, 1, 80, ColourAttribute(5, 6)));
  }
  EXPECT_EQ(screen.cursorRow, 1);
  EXPECT_EQ(screen.cursorColumn, 1);
}

TEST(PrintCentered, StartsAtHalfTheFreeColumnsAndHidesTheCursor) {
  struct Case {
    int length;
    int column;
  };
  // The column is (80 - length) / 2 + 1, rounded down: 47 gives 16 + 1 = 17, the same as 48, and 1
  // gives 39 + 1 = 40. Text longer than the row, as with 90, starts at column 1.
  const Case kCases[] = {{48, 17}, {47, 17}, {80, 1}, {1, 40}, {90, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.length);
    TestScreen screen;
    PrintCentered(screen, 3, std::string(c.length, '#'));
    EXPECT_FALSE(screen.cursorVisible);
    EXPECT_EQ(CellText(screen.video, 3, c.column, c.column), "#");
    if (c.column > 1) {
      EXPECT_EQ(CellText(screen.video, 3, c.column - 1, c.column - 1), std::string(1, '\0'));
    }
  }
}

TEST(PrintCentered, EmptyTextOnlyPlacesTheHiddenCursor) {
  TestScreen screen;
  VideoMemory before = screen.video;
  PrintCentered(screen, 12, "");
  EXPECT_EQ(screen.video, before);
  EXPECT_EQ(screen.cursorRow, 12);
  // A length of 0 in the same formula: 80 / 2 + 1.
  EXPECT_EQ(screen.cursorColumn, 41);
  EXPECT_FALSE(screen.cursorVisible);
}

TEST(FillArea, RepeatsThePatternAcrossEveryRow) {
  Screen screen = LetteredScreen();
  SetColours(screen, 15, 4);
  // Columns 3..7 are five cells, so the two-character pattern is cut in its third repetition, and
  // it starts anew at column 3 on each row.
  FillArea(screen, 2, 3, 4, 7, "ab");
  for (int row = 2; row <= 4; ++row) {
    // Columns 2 and 8 are read too, to show that the cells beside the area keep the row's letter.
    EXPECT_EQ(CellText(screen.video, row, 2, 8),
              std::string(1, static_cast<char>('a' + row - 1)) + "ababa" + static_cast<char>('a' + row - 1));
    EXPECT_TRUE(CellsHaveAttribute(screen.video, row, 3, 7, ColourAttribute(15, 4)));
  }
  EXPECT_EQ(CellText(screen.video, 5), std::string(80, 'e'));

  VideoMemory before = screen.video;
  FillArea(screen, 1, 1, 25, 80, "");
  EXPECT_EQ(screen.video, before);
}

TEST(ScrollWindow, UpLosesTheTopRowAndBlanksTheBottomOne) {
  Screen screen = LetteredScreen();
  ScrollWindow(screen, 9, 2, 23, 79, 1, 6, ScrollDirection::kUp);
  for (int row = 9; row <= 22; ++row) {
    // Each row now shows the letter of the row below it: row 9 has 'a' + 9, the j's of row 10. The
    // attributes must travel with the characters.
    EXPECT_EQ(CellText(screen.video, row, 2, 79), std::string(78, static_cast<char>('a' + row)));
    EXPECT_TRUE(CellsHaveAttribute(screen.video, row, 2, 79, ColourAttribute((row + 1) & 0x0F, 1)));
  }
  EXPECT_EQ(CellText(screen.video, 23, 2, 79), std::string(78, ' '));
  // The blanked row has foreground 0 on the background passed to the call, whatever colours the
  // screen is set to.
  EXPECT_TRUE(CellsHaveAttribute(screen.video, 23, 2, 79, ColourAttribute(0, 6)));
  for (int row = 9; row <= 23; ++row) {
    EXPECT_EQ(CellText(screen.video, row, 1, 1), std::string(1, static_cast<char>('a' + row - 1)));
    EXPECT_EQ(CellText(screen.video, row, 80, 80), std::string(1, static_cast<char>('a' + row - 1)));
  }
  EXPECT_EQ(CellText(screen.video, 8), std::string(80, 'h'));
  EXPECT_EQ(CellText(screen.video, 24), std::string(80, 'x'));
}

TEST(ScrollWindow, DownLosesTheBottomRowAndBlanksTheTopOne) {
  Screen screen = LetteredScreen();
  ScrollWindow(screen, 9, 2, 23, 79, 1, 3, ScrollDirection::kDown);
  EXPECT_EQ(CellText(screen.video, 9, 2, 79), std::string(78, ' '));
  EXPECT_TRUE(CellsHaveAttribute(screen.video, 9, 2, 79, ColourAttribute(0, 3)));
  for (int row = 10; row <= 23; ++row) {
    // Here each row shows the letter of the row above: row 10 has the i's of row 9.
    EXPECT_EQ(CellText(screen.video, row, 2, 79), std::string(78, static_cast<char>('a' + row - 2)));
  }
  EXPECT_EQ(CellText(screen.video, 24, 2, 79), std::string(78, 'x'));
}

}  // namespace quilo
