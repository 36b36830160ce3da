#include "host/terminal.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>

#include "text/cp866.hpp"

namespace {

// Signals that end the process while the browser holds the terminal; each is
// caught just long enough to give the terminal back.
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatalSignalCount = sizeof kFatalSignals / sizeof kFatalSignals[0];

// Milliseconds ncurses waits after an Esc for the rest of an escape sequence:
// short, so that Esc answers at once.
constexpr int kEscapeDelay = 25;

// The one terminal of the process. A signal handler can reach nothing but
// static data, so what it needs to restore the terminal is kept here,
// prepared while the terminal is opened.
struct TerminalState {
  SCREEN* screen = nullptr;
  termios shellModes{};
  std::string shellLocale;  // LC_CTYPE before the terminal was opened
  char restore[256] = {};  // the escape sequences that leave full-screen mode
  std::size_t restoreLength = 0;
  struct sigaction previous[kFatalSignalCount] = {};
  bool caught[kFatalSignalCount] = {};
  int colours = 0;  // 16, 8, or 0 on a terminal without colours
};

TerminalState terminal;
volatile std::sig_atomic_t terminalOpen = 0;

extern "C" void RestoreTerminalAndRaise(int signalNumber) {
  if (terminalOpen) {
    ssize_t ignored = write(STDOUT_FILENO, terminal.restore, terminal.restoreLength);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal.shellModes);
    terminalOpen = 0;
  }
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void AppendCapability(const char* name) {
  const char* sequence = tigetstr(name);
  if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) return;
  std::size_t length = std::strlen(sequence);
  if (terminal.restoreLength + length > sizeof terminal.restore) return;
  std::memcpy(terminal.restore + terminal.restoreLength, sequence, length);
  terminal.restoreLength += length;
}

void CatchFatalSignals() {
  for (int i = 0; i < kFatalSignalCount; ++i) {
    sigaction(kFatalSignals[i], nullptr, &terminal.previous[i]);
    // A signal the run was told to ignore (nohup) stays ignored.
    terminal.caught[i] = terminal.previous[i].sa_handler != SIG_IGN;
    if (!terminal.caught[i]) continue;
    struct sigaction action {};
    action.sa_handler = RestoreTerminalAndRaise;
    sigemptyset(&action.sa_mask);
    sigaction(kFatalSignals[i], &action, nullptr);
  }
}

void ReleaseFatalSignals() {
  for (int i = 0; i < kFatalSignalCount; ++i) {
    if (terminal.caught[i]) sigaction(kFatalSignals[i], &terminal.previous[i], nullptr);
  }
}

// Red, green and blue of an EGA colour, each 0-3: bits 2, 1, 0 weigh two
// levels, bits 5, 4, 3 one.
struct Levels {
  int red, green, blue;
};

Levels LevelsOfEga(int ega) {
  return {2 * ((ega >> 2) & 1) + ((ega >> 5) & 1), 2 * ((ega >> 1) & 1) + ((ega >> 4) & 1),
          2 * (ega & 1) + ((ega >> 3) & 1)};
}

// The sixteen colours of the PC text screen in DOS order.
constexpr Levels kDosColours[16] = {
    {0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {2, 0, 0}, {2, 0, 2}, {2, 1, 0}, {2, 2, 2},
    {1, 1, 1}, {1, 1, 3}, {1, 3, 1}, {1, 3, 3}, {3, 1, 1}, {3, 1, 3}, {3, 3, 1}, {3, 3, 3},
};

// Pair 0 is light grey on black (assume_default_colors), every other
// foreground and background has a pair of its own.
int PairOf(int cursesForeground, int cursesBackground) {
  return (cursesForeground ^ COLOR_WHITE) + terminal.colours * cursesBackground;
}

void PreparePairs() {
  if (!has_colors() || start_color() == ERR) return;
  terminal.colours = COLORS >= 16 && COLOR_PAIRS >= 256 ? 16 : COLORS >= 8 && COLOR_PAIRS >= 64 ? 8 : 0;
  if (terminal.colours == 0) return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int background = 0; background < terminal.colours; ++background) {
    for (int foreground = 0; foreground < terminal.colours; ++foreground) {
      int pair = PairOf(foreground, background);
      if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(foreground), static_cast<short>(background));
    }
  }
}

int Brightness(int dos) {
  const Levels& levels = kDosColours[dos];
  return levels.red + levels.green + levels.blue;
}

// How a cell's attribute byte shows: the colour numbers through the palette
// to the nearest colours the terminal has.
void CellLook(const Screen& screen, unsigned char attribute, attr_t& attributes, short& pair) {
  int foreground = DosColourOfEga(screen.palette[attribute & 0x0F]);
  int background = DosColourOfEga(screen.palette[(attribute >> 4) & 0x07]);
  attributes = A_NORMAL;
  pair = 0;
  if (terminal.colours == 0) {
    if (Brightness(background) > Brightness(foreground)) attributes = A_REVERSE;
    return;
  }
  // Eight colours have no bright half: a bright foreground is shown bold, a
  // bright background as its dark counterpart (dark grey as black).
  if (terminal.colours == 8 && foreground >= 8) attributes = A_BOLD;
  pair = static_cast<short>(
      PairOf(CursesColourOfDos(foreground, terminal.colours), CursesColourOfDos(background, terminal.colours)));
}

void DrawCells(const Screen& screen) {
  erase();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      wchar_t glyph[2] = {static_cast<wchar_t>(ScreenGlyphOfCp866(CellCharacter(screen.video, row, column))), 0};
      attr_t attributes;
      short pair;
      CellLook(screen, CellAttribute(screen.video, row, column), attributes, pair);
      cchar_t cell;
      setcchar(&cell, glyph, attributes, pair, nullptr);
      mvadd_wch(row - 1, column - 1, &cell);  // the bottom-right cell reports ERR yet is drawn
    }
  }
  if (screen.cursorVisible) {
    curs_set(1);
    move(screen.cursorRow - 1, std::min(screen.cursorColumn, kScreenColumns) - 1);
  } else {
    curs_set(0);
  }
  refresh();
}

bool TerminalTooSmall() { return LINES < kScreenRows || COLS < kScreenColumns; }

void DrawTooSmall() {
  erase();
  curs_set(0);
  std::string size = std::to_string(COLS) + "x" + std::to_string(LINES);
  mvaddstr(0, 0, "The call browser needs a terminal of at least 80x25;");
  mvaddstr(1, 0, ("this one is " + size + ". Enlarge it, or press Esc.").c_str());
  refresh();
}

}  // namespace

int DosColourOfEga(int ega) {
  Levels wanted = LevelsOfEga(ega);
  int best = 0;
  int bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    int red = wanted.red - kDosColours[i].red;
    int green = wanted.green - kDosColours[i].green;
    int blue = wanted.blue - kDosColours[i].blue;
    int distance = red * red + green * green + blue * blue;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// DOS numbers its colours blue, green, red; the terminal red, green, blue.
int CursesColourOfDos(int dos, int colours) {
  static constexpr int kCursesOfDos[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kCursesOfDos[dos & 7] + ((dos & 8) != 0 && colours == 16 ? 8 : 0);
}

bool PcKeyOfTerminalKey(int kind, unsigned int character, Key& key) {
  if (kind == KEY_CODE_YES) {
    switch (character) {
      case KEY_UP: key = ScanKey(kUpKey); return true;
      case KEY_DOWN: key = ScanKey(kDownKey); return true;
      case KEY_LEFT: key = ScanKey(kLeftKey); return true;
      case KEY_RIGHT: key = ScanKey(kRightKey); return true;
      case KEY_PPAGE: key = ScanKey(kPgUpKey); return true;
      case KEY_NPAGE: key = ScanKey(kPgDnKey); return true;
      case KEY_HOME: key = ScanKey(kHomeKey); return true;
      case KEY_END: key = ScanKey(kEndKey); return true;
      case KEY_F(1): key = ScanKey(kF1Key); return true;
      case KEY_IC: key = ScanKey(kInsertKey); return true;
      case KEY_DC: key = ScanKey(kDeleteKey); return true;
      case KEY_ENTER: key = CharacterKey(kEnterKey); return true;
      case KEY_BACKSPACE: key = CharacterKey(8); return true;
      default: return false;
    }
  }
  if (character == L'\r' || character == L'\n') {
    key = CharacterKey(kEnterKey);
    return true;
  }
  if (character < 0x80) {
    key = CharacterKey(static_cast<unsigned char>(character));
    return true;
  }
  unsigned char byte = Cp866OfUnicode(static_cast<char32_t>(character));
  if (byte == '?') return false;  // a character code page 866 does not have
  key = CharacterKey(byte);
  return true;
}

bool TerminalAvailable() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

bool OpenTerminal() {
  if (terminalOpen) return true;
  if (tcgetattr(STDIN_FILENO, &terminal.shellModes) != 0) return false;
  // The cells are drawn as Unicode glyphs, so the terminal is spoken to in
  // UTF-8 even under a locale that names no character set, as the console
  // lines of the run are.
  terminal.shellLocale = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  terminal.screen = newterm(nullptr, stdout, stdin);
  if (terminal.screen == nullptr) return false;
  set_term(terminal.screen);
  cbreak();  // Ctrl-C still interrupts the run
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelay);
  PreparePairs();

  terminal.restoreLength = 0;
  AppendCapability("sgr0");
  AppendCapability("cnorm");
  AppendCapability("rmkx");
  AppendCapability("rmcup");
  terminalOpen = 1;
  CatchFatalSignals();
  return true;
}

void CloseTerminal() {
  if (!terminalOpen) return;
  endwin();
  terminalOpen = 0;
  ReleaseFatalSignals();
  delscreen(terminal.screen);
  terminal.screen = nullptr;
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal.shellModes);
  std::setlocale(LC_CTYPE, terminal.shellLocale.c_str());
}

bool PollTerminalKey(Key& key) {
  nodelay(stdscr, TRUE);
  bool got = false;
  for (;;) {
    wint_t character = 0;
    int kind = get_wch(&character);
    if (kind == ERR) break;
    if (PcKeyOfTerminalKey(kind, character, key)) {
      got = true;
      break;
    }
  }
  nodelay(stdscr, FALSE);
  return got;
}

Key WaitForTerminalKey(const Screen& screen) {
  for (;;) {
    bool tooSmall = TerminalTooSmall();
    if (tooSmall) {
      DrawTooSmall();
    } else {
      DrawCells(screen);
    }
    wint_t character = 0;
    int kind = get_wch(&character);
    if (kind == ERR) continue;  // interrupted
    if (kind == KEY_CODE_YES && character == KEY_RESIZE) continue;
    Key key;
    if (!PcKeyOfTerminalKey(kind, character, key)) continue;
    if (tooSmall && key != kEscKey) continue;
    return key;
  }
}
