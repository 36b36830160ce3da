#include "screen/primitives/screen.hpp"

#include <algorithm>
#include <stdexcept>

#include "host/terminal.hpp"

namespace {

// A script that ran out answers with Esc, which every routine leaves by; a
// routine that ignores Esc as well would wait for ever, so a test fails instead.
constexpr int kMaxWaitsPastScript = 64;

void PutCell(Screen& screen, int row, int column, unsigned char character, unsigned char attribute) {
  int at = CellOffset(row, column);
  screen.video[at] = character;
  screen.video[at + 1] = attribute;
}

void NextRow(Screen& screen) {
  screen.cursorColumn = 1;
  if (screen.cursorRow < kScreenRows) {
    ++screen.cursorRow;
    return;
  }
  // A line end on the bottom row moves the whole screen up.
  std::copy(screen.video.begin() + CellOffset(2, 1), screen.video.end(), screen.video.begin());
  for (int column = 1; column <= kScreenColumns; ++column) {
    PutCell(screen, kScreenRows, column, ' ', ColourAttribute(screen.foreground, screen.background));
  }
}

}  // namespace

void SetColours(Screen& screen, int foreground, int background) {
  screen.foreground = foreground;
  screen.background = background;
}

void SetPaletteEntry(Screen& screen, int entry, int colour) { screen.palette[entry & 0x0F] = colour & 0x3F; }

void ClearScreen(Screen& screen) {
  unsigned char attribute = ColourAttribute(screen.foreground, screen.background);
  for (int at = 0; at < kVideoBytes; at += 2) {
    screen.video[at] = ' ';
    screen.video[at + 1] = attribute;
  }
  screen.cursorRow = 1;
  screen.cursorColumn = 1;
}

void PlaceCursor(Screen& screen, int row, int column, bool visible) {
  screen.cursorRow = std::clamp(row, 1, kScreenRows);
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

unsigned char CellAttribute(const VideoMemory& video, int row, int column) { return video[CellOffset(row, column) + 1]; }

bool PollKey(Screen& screen, Key& key) {
  if (screen.backend == ScreenBackend::kTerminal) return PollTerminalKey(key);
  if (screen.waitingKeys.empty()) return false;
  key = screen.waitingKeys.front();
  screen.waitingKeys.pop_front();
  return true;
}

Key WaitForKey(Screen& screen) {
  if (screen.backend == ScreenBackend::kTerminal) return WaitForTerminalKey(screen);
  screen.shownScreens.push_back(screen.video);
  Key key;
  if (PollKey(screen, key)) return key;
  if (screen.scriptedKeys.empty()) {
    if (++screen.waitsPastScript > kMaxWaitsPastScript) throw std::logic_error("the key script ran out");
    return kEscKey;
  }
  key = screen.scriptedKeys.front();
  screen.scriptedKeys.pop_front();
  return key;
}
