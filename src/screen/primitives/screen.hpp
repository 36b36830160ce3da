#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace quilo {

// The text screen and the keyboard as the browser sees them. The cells stand
// in for the PC's video memory: the cell at row r, column c is byte
// (r - 1) * 160 + (c - 1) * 2 (its CP866 character) and the byte after it (its
// attribute: foreground in the low four bits, background in the next three).
// The screen is 80 columns wide and 25 rows high as on the PC, or as high as
// the terminal when that is 24 rows or more.

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kVideoBytes = kScreenRows * kScreenColumns * 2;
/// The fewest rows a screen can have: one row fewer than the PC's.
constexpr int kLeastScreenRows = 24;

/// The bytes of video memory: a character byte and an attribute byte per cell, 160 per row.
using VideoMemory = std::vector<unsigned char>;

/// The offset of a cell's character byte in video memory (rows and columns from 1).
constexpr int CellOffset(int row, int column) { return (row - 1) * kScreenColumns * 2 + (column - 1) * 2; }

/// The attribute byte of a foreground and background colour number.
constexpr unsigned char ColourAttribute(int foreground, int background) {
  return static_cast<unsigned char>((foreground & 0x0F) | ((background & 0x07) << 4));
}

/// One key as the keyboard delivers it: a one-byte key (its character code) or
/// a two-byte key (0 followed by the scan code in `code`).
struct Key {
  bool extended = false;
  unsigned char code = 0;
  bool operator==(const Key&) const = default;
};

/// Key codes: the character code of a one-byte key, the scan code of a two-byte one.
enum KeyCode : int {
  kTabKey = 9,
  kEnterKey = 13,
  kEscapeKey = 27,
  kSpaceKey = 32,
  kF1Key = 59,
  kHomeKey = 71,
  kUpKey = 72,
  kPgUpKey = 73,
  kLeftKey = 75,
  kRightKey = 77,
  kEndKey = 79,
  kDownKey = 80,
  kPgDnKey = 81,
  kInsertKey = 82,
  kDeleteKey = 83,
};

/// The one-byte key of a character.
constexpr Key CharacterKey(unsigned char code) { return Key{false, code}; }

/// The two-byte key of a scan code.
constexpr Key ScanKey(unsigned char code) { return Key{true, code}; }

/// Esc, the one key every interactive routine leaves by.
constexpr Key kEscKey = CharacterKey(kEscapeKey);

/// Not a key: the display has taken a new number of rows, and the screen is to be laid out afresh.
constexpr Key kResizeKey = ScanKey(0);

struct Screen;

/// Where a screen is shown and its keys come from: the terminal (screen/terminal/),
/// or a test's script.
class Display {
 public:
  virtual ~Display() = default;
  /// The rows the screen is to have: the display's height, but at least kLeastScreenRows.
  virtual int Rows() = 0;
  /// Shows the screen (unless keys are waiting: they are taken first, so that
  /// a held key never lags behind) and returns the next key, or kResizeKey.
  /// Throws DisplayClosed when the display is gone or the process is told to end.
  virtual Key WaitForKey(const Screen& screen) = 0;
};

/// The display was taken away: by a signal (its number), or by the terminal
/// going away (0).
struct DisplayClosed {
  int signalNumber = 0;
};

/// The text screen: video memory, current colours, palette, cursor and the display.
struct Screen {
  int rows = kScreenRows;
  VideoMemory video = VideoMemory(kVideoBytes);
  int foreground = 7;
  int background = 0;
  /// The EGA colour (0-63) in which each colour number 0-15 shows.
  std::array<int, 16> palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  int cursorRow = 1;
  int cursorColumn = 1;  ///< 81 after a write that filled the row's last column
  bool cursorVisible = true;
  Display* display = nullptr;
};

/// Gives the screen a number of rows, every cell cleared to zero bytes as at the start.
void SetScreenRows(Screen& screen, int rows);

/// Sets the colours of everything written from now on.
void SetColours(Screen& screen, int foreground, int background);

/// Makes colour number `entry` show as the EGA colour `colour`.
void SetPaletteEntry(Screen& screen, int entry, int colour);

/// Blanks every cell in the current colours and puts the cursor at row 1, column 1.
void ClearScreen(Screen& screen);

/// Places the cursor at a row and column, shown or hidden.
void PlaceCursor(Screen& screen, int row, int column, bool visible);

/// Writes the text at the cursor in the current colours and leaves the cursor after it.
void WriteText(Screen& screen, std::string_view text);

/// Writes the text and moves the cursor to column 1 of the next row.
void WriteLine(Screen& screen, std::string_view text);

/// The character byte of a cell.
unsigned char CellCharacter(const VideoMemory& video, int row, int column);

/// The attribute byte of a cell.
unsigned char CellAttribute(const VideoMemory& video, int row, int column);

/// Shows the screen and waits until a key arrives.
Key WaitForKey(Screen& screen);

}  // namespace quilo
