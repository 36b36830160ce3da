#include "screen/terminal/terminal.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "screen/terminal/colours.hpp"
#include "screen/terminal/glyphs.hpp"
#include "screen/terminal/keys.hpp"

namespace quilo {

namespace {

// Signals that end the browser: each is turned into a byte on a pipe that the
// wait for a key watches, so that the run can give the terminal back, clear
// away its scratch files and end with 128 + the signal. Ctrl-Z is curses' own:
// its handler gives the terminal back before the run stops, and the wait for a
// key, which the stop interrupts, draws the screen afresh in the browser's modes.
constexpr int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kCaughtCount = sizeof kCaughtSignals / sizeof kCaughtSignals[0];

// Milliseconds an ESC waits for the rest of an escape sequence, unless the
// user set ESCDELAY: short, so that Esc answers at once.
constexpr int kEscapeDelay = 25;

// Reads that come back empty while the terminal claims to have input: only a
// terminal that has gone away does that for long.
constexpr int kEmptyReadsOfAGoneTerminal = 64;

struct TerminalState {
  SCREEN* screen = nullptr;
  termios shellModes{};
  std::string shellLocale;  // LC_CTYPE before the terminal was opened
  int signalPipe[2] = {-1, -1};
  struct sigaction previous[kCaughtCount] = {};
  bool caught[kCaughtCount] = {};
  int colours = 0;                    // 16, 8, or 0 on a terminal without colours
  std::array<wchar_t, 256> glyphs{};  // each CP866 byte as this terminal can show it
};

TerminalState terminal;
bool terminalOpen = false;

extern "C" void SendSignalToPipe(int signalNumber) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(signalNumber);
  ssize_t ignored = write(terminal.signalPipe[1], &byte, 1);
  (void)ignored;
  errno = saved;
}

void CatchSignals() {
  for (int i = 0; i < kCaughtCount; ++i) {
    sigaction(kCaughtSignals[i], nullptr, &terminal.previous[i]);
    // A signal the run was told to ignore (nohup) stays ignored.
    terminal.caught[i] = terminal.previous[i].sa_handler != SIG_IGN;
    if (!terminal.caught[i]) continue;
    struct sigaction action {};
    action.sa_handler = SendSignalToPipe;
    sigemptyset(&action.sa_mask);
    sigaction(kCaughtSignals[i], &action, nullptr);
  }
}

// Gives the signals back their earlier actions; after a signal ended the
// browser the ending ones are ignored instead, so that a second Ctrl-C (or the
// hangup that follows a terminal's end) cannot cut the run's clearing up short.
void ReleaseSignals(bool ending) {
  for (int i = 0; i < kCaughtCount; ++i) {
    if (!terminal.caught[i]) continue;
    if (ending) {
      std::signal(kCaughtSignals[i], SIG_IGN);
    } else {
      sigaction(kCaughtSignals[i], &terminal.previous[i], nullptr);
    }
    terminal.caught[i] = false;
  }
}

// A terminal that has gone away: its hangup signal, unless the run ignores it
// (the kernel sends that signal just after it wakes the readers of the terminal).
[[noreturn]] void TerminalGone() {
  for (int i = 0; i < kCaughtCount; ++i) {
    if (kCaughtSignals[i] == SIGHUP && terminal.caught[i]) throw DisplayClosed{SIGHUP};
  }
  throw DisplayClosed{0};
}

// The first signal on the pipe, or 0.
int TakeSignals() {
  int ending = 0;
  unsigned char byte;
  while (read(terminal.signalPipe[0], &byte, 1) == 1) {
    if (ending == 0) ending = byte;
  }
  return ending;
}

// The screen's columns stay at the left of a wider terminal and its rows at the top of a higher one.
void DrawCells(const Screen& screen) {
  erase();
  for (int row = 1; row <= std::min(screen.rows, LINES); ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      wchar_t glyph[2] = {terminal.glyphs[CellCharacter(screen.video, row, column)], 0};
      CellLook look = LookOfAttribute(screen, CellAttribute(screen.video, row, column), terminal.colours);
      attr_t attributes = (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
      cchar_t cell;
      setcchar(&cell, glyph, attributes, look.pair, nullptr);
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

bool TerminalTooSmall() { return LINES < kLeastScreenRows || COLS < kScreenColumns; }

void DrawTooSmall() {
  erase();
  curs_set(0);
  std::string size = std::to_string(COLS) + "x" + std::to_string(LINES);
  mvaddstr(0, 0, "The call browser needs a terminal of at least 80x24;");
  mvaddstr(1, 0, ("this one is " + size + ". Enlarge it, or press Esc.").c_str());
  refresh();
}

// One input from curses: kind OK for a character, KEY_CODE_YES for a keypad
// code, ERR when nothing came in time.
struct Input {
  int kind = ERR;
  wint_t character = 0;
};

// The next input, waiting up to `milliseconds` (-1: without end). A signal
// that ends the browser, or a terminal that has gone away, throws
// DisplayClosed; a new size comes back as KEY_RESIZE.
Input NextInput(int milliseconds) {
  int emptyReads = 0;
  for (;;) {
    Input input;
    // Bytes that curses has read and put back (the tail of a sequence it did
    // not know) are in no descriptor: it is asked first.
    input.kind = get_wch(&input.character);
    if (input.kind != ERR) return input;

    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {terminal.signalPipe[0], POLLIN, 0}};
    int ready = poll(watched, 2, milliseconds);
    int pollError = errno;
    if (int ending = TakeSignals(); ending != 0) throw DisplayClosed{ending};
    if (ready < 0) {
      if (pollError == EINTR) continue;  // a new size or a stop: curses answers next
      TerminalGone();
    }
    if (ready == 0) return Input{};
    short events = watched[0].revents;
    if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) TerminalGone();
    // Readable yet nothing read, again and again: the end of a terminal that has gone.
    int waiting = 0;
    if ((events & POLLIN) != 0 && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0 &&
        ++emptyReads > kEmptyReadsOfAGoneTerminal) {
      TerminalGone();
    }
  }
}

// The bytes of an escape sequence after its ESC, as far as they came within
// the escape delay of each other: ESC [ parameters and a final byte, ESC O and
// one byte, or ESC and any one key (Alt with a key).
std::string RestOfEscapeSequence(Input first) {
  std::string sequence;
  auto add = [&](const Input& input) {
    if (input.kind == OK && input.character < 0x80) {
      sequence += static_cast<char>(input.character);
      return true;
    }
    sequence += '\x7f';  // a keypad code or a wide character: no PC key follows an ESC
    return false;
  };
  if (!add(first)) return sequence;
  if (sequence == "[") {
    for (int length = 0; length < 32; ++length) {
      Input next = NextInput(get_escdelay());
      if (next.kind == ERR || !add(next)) break;
      unsigned char last = static_cast<unsigned char>(sequence.back());
      if (sequence == "[[") continue;  // the Linux console's F1-F5: ESC [ [ and a letter
      if (last >= 0x40 && last <= 0x7E) break;
    }
  } else if (sequence == "O") {
    Input next = NextInput(get_escdelay());
    if (next.kind != ERR) add(next);
  }
  return sequence;
}

// A key typed, or kResizeKey; false when none came within the wait.
bool ReadPcKey(Key& key, int milliseconds) {
  for (;;) {
    Input input = NextInput(milliseconds);
    if (input.kind == ERR) return false;
    if (input.kind == KEY_CODE_YES && input.character == KEY_RESIZE) {
      key = kResizeKey;
      return true;
    }
    if (input.kind == OK && input.character == 27) {
      Input next = NextInput(get_escdelay());
      if (next.kind == ERR) {
        key = kEscKey;
        return true;
      }
      if (PcKeyOfEscapeSequence(RestOfEscapeSequence(next), key)) return true;
      continue;  // a sequence of no PC key is ignored whole
    }
    if (PcKeyOfTerminalKey(input.kind, input.character, key)) return true;
  }
}

class TerminalDisplay final : public Display {
 public:
  int Rows() override { return std::max(LINES, kLeastScreenRows); }

  Key WaitForKey(const Screen& screen) override {
    // Keys typed ahead are taken before anything is drawn: a burst of keys
    // moves as far as it is long and the screen is drawn once, after it.
    int wait = 0;
    for (;;) {
      Key key;
      if (ReadPcKey(key, wait)) {
        if (key == kResizeKey) {
          if (!TerminalTooSmall() && Rows() != screen.rows) return kResizeKey;
          wait = 0;
          continue;
        }
        if (TerminalTooSmall() && key != kEscKey) continue;
        return key;
      }
      if (TerminalTooSmall()) {
        DrawTooSmall();
      } else {
        DrawCells(screen);
      }
      wait = -1;
    }
  }
};

TerminalDisplay display;

// A terminal the screen can be drawn on: one that terminfo knows and that can
// place the cursor.
bool TerminalAddressable() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const char* cursorAddress = tigetstr("cup");
  bool addressable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  return addressable;
}

}  // namespace

bool TerminalAvailable() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

Display* OpenTerminal() {
  if (terminalOpen) return &display;
  if (tcgetattr(STDIN_FILENO, &terminal.shellModes) != 0) return nullptr;
  if (!TerminalAddressable()) return nullptr;
  // The terminal is spoken to in the character set of the locale the user set.
  terminal.shellLocale = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  if (pipe2(terminal.signalPipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    std::setlocale(LC_CTYPE, terminal.shellLocale.c_str());
    return nullptr;
  }
  terminal.screen = newterm(nullptr, stdout, stdin);
  if (terminal.screen == nullptr) {
    CloseTerminal(0);
    return nullptr;
  }
  set_term(terminal.screen);
  cbreak();  // Ctrl-C still interrupts the run
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // every wait is the poll of NextInput
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscapeDelay);
  terminal.colours = PrepareColourPairs();
  terminal.glyphs = TerminalGlyphs();
  terminalOpen = true;
  CatchSignals();
  return &display;
}

int CloseTerminal(int endedBy) {
  if (terminalOpen) {
    if (endedBy == 0) endedBy = TakeSignals();
    ReleaseSignals(endedBy != 0);
    endwin();
    terminalOpen = false;
  }
  if (terminal.screen != nullptr) {
    delscreen(terminal.screen);
    terminal.screen = nullptr;
  }
  for (int& end : terminal.signalPipe) {
    if (end >= 0) close(end);
    end = -1;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal.shellModes);
  std::setlocale(LC_CTYPE, terminal.shellLocale.c_str());
  return endedBy;
}

}  // namespace quilo
