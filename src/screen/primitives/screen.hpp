#pragma once

#include <array>
#include <deque>
#include <string_view>
#include <vector>

// The 25x80 text screen and the keyboard as the browser sees them. The cells
// stand in for the PC's video memory: the cell at row r, column c is byte
// (r - 1) * 160 + (c - 1) * 2 (its CP866 character) and the byte after it (its
// attribute: foreground in the low four bits, background in the next three).

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kVideoBytes = kScreenRows * kScreenColumns * 2;

/// The bytes of video memory: a character byte and an attribute byte per cell.
using VideoMemory = std::array<unsigned char, kVideoBytes>;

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

/// Key codes that ReadKey returns: the character code of a one-byte key, the scan code of a two-byte one.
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

/// Where the screen is shown and its keys come from.
enum class ScreenBackend {
  kMemory,    ///< keys from a script, every screen shown kept for inspection
  kTerminal,  ///< the operator's terminal (src/host/terminal)
};

/// The text screen: video memory, current colours, palette, cursor and keyboard.
struct Screen {
  VideoMemory video{};
  int foreground = 7;
  int background = 0;
  /// The EGA colour (0-63) in which each colour number 0-15 shows.
  std::array<int, 16> palette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  int cursorRow = 1;
  int cursorColumn = 1;  ///< 81 after a write that filled the row's last column
  bool cursorVisible = true;

  ScreenBackend backend = ScreenBackend::kMemory;
  /// Keys typed and not yet taken.
  std::deque<Key> waitingKeys;
  /// Memory backend: keys still to come, one each time the program waits for a key.
  std::deque<Key> scriptedKeys;
  /// Memory backend: the screen as it stood each time the program waited for a key.
  std::vector<VideoMemory> shownScreens;
  /// Memory backend: waits after the script ran out, each answered with Esc.
  int waitsPastScript = 0;
};

/// The one-byte key of a character.
constexpr Key CharacterKey(unsigned char code) { return Key{false, code}; }

/// The two-byte key of a scan code.
constexpr Key ScanKey(unsigned char code) { return Key{true, code}; }

/// Esc, the one key every interactive routine leaves by.
constexpr Key kEscKey = CharacterKey(kEscapeKey);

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

/// Takes a key that is already waiting, without waiting; false when there is none.
bool PollKey(Screen& screen, Key& key);

/// Shows the screen and waits until a key arrives.
Key WaitForKey(Screen& screen);
