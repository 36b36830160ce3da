#include "screen/primitives/screen.hpp"

#include <algorithm>

namespace quilo {

namespace {

void PutCell(Screen& screen, int row, int column, unsigned char character, unsigned char attribute) {
  int at = CellOffset(row, column);
  screen.video[at] = character;
  screen.video[at + 1] = attribute;
}

void NextRow(Screen& screen) {
  screen.cursorColumn = 1;
  if (screen.cursorRow < screen.rows) {
    ++screen.cursorRow;
    return;
  }
  // A line end on the bottom row moves the whole screen up.
  std::copy(screen.video.begin() + CellOffset(2, 1), screen.video.end(), screen.video.begin());
  for (int column = 1; column <= kScreenColumns; ++column) {
    PutCell(screen, screen.rows, column, ' ', ColourAttribute(screen.foreground, screen.background));
  }
}

}  // namespace

void SetScreenRows(Screen& screen, int rows) {
  screen.rows = rows;
  screen.video.assign(static_cast<std::size_t>(rows) * kScreenColumns * 2, 0);
  screen.cursorRow = std::min(screen.cursorRow, rows);
}

void SetColours(Screen& screen, int foreground, int background) {
  screen.foreground = foreground;
  screen.background = background;
}

void SetPaletteEntry(Screen& screen, int entry, int colour) { screen.palette[entry & 0x0F] = colour & 0x3F; }

void ClearScreen(Screen& screen) {
  unsigned char attribute = ColourAttribute(screen.foreground, screen.background);
  for (std::size_t at = 0; at < screen.video.size(); at += 2) {
    screen.video[at] = ' ';
    screen.video[at + 1] = attribute;
  }
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
}

void PlaceCursor(Screen& screen, int row, int column, bool visible) {
  screen.cursorRow = std::clamp(row, 1, screen.rows);
  screen.cursorColumn = std::clamp(column, 1, kScreenColumns);
  screen.cursorVisible = visible;
}

// A write that fills the last column leaves the cursor beyond it; only the
// next character moves it to the next row, so that a full-width row followed
// by a line end, or the bottom-right cell, does not cost a blank row or a scroll.
void WriteText(Screen& screen, std::string_view text) {
  unsigned char attribute = ColourAttribute(screen.foreground, screen.background);
  for (char c : text) {
    if (screen.cursorColumn > kScreenColumns) NextRow(screen);
    PutCell(screen, screen.cursorRow, screen.cursorColumn, static_cast<unsigned char>(c), attribute);
    ++screen.cursorColumn;
  }
}

void WriteLine(Screen& screen, std::string_view text) {
  WriteText(screen, text);
  NextRow(screen);
}

unsigned char CellCharacter(const VideoMemory& video, int row, int column) { return video[CellOffset(row, column)]; }

unsigned char CellAttribute(const VideoMemory& video, int row, int column) {
  return video[CellOffset(row, column) + 1];
}

Key WaitForKey(Screen& screen) { return screen.display->WaitForKey(screen); }

}  // namespace quilo
