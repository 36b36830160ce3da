/*
 * Translates terminal input into PC keys along two paths: single inputs from curses, and escape
 * sequences that arrive as separate characters. Both write the key only when they return true, so
 * on false the caller's key keeps its old value and ReadPcKey goes on to the next input.
 */
#include "screen/terminal/keys.hpp"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "text/cp866.hpp"

namespace quilo {

bool PcKeyOfTerminalKey(int kind, unsigned int character, Key& key) {
  // The kind has to be tested first: keypad codes are numbers above 255 that wide characters use
  // too, so the value alone does not tell them apart.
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
  // Enter may arrive as either character; both become code 13, as does the keypad's Enter.
  if (character == L'\r' || character == L'\n') {
    key = CharacterKey(kEnterKey);
    return true;
  }
  // ASCII passes through unchanged, control characters included: Tab stays 9.
  if (character < 0x80) {
    key = CharacterKey(static_cast<unsigned char>(character));
    return true;
  }
  unsigned char byte = Cp866OfUnicode(static_cast<char32_t>(character));
  // A typed question mark has already returned as ASCII above, so here '?' can only mean that the
  // conversion found no match.
  if (byte == '?') return false;  // a character code page 866 does not have
  key = CharacterKey(byte);
  return true;
}

// The forms that terminals in use send, whatever their terminfo entry says:
// normal and application cursor keys, the VT220 and rxvt keypad, xterm's and
// the Linux console's F1.
bool PcKeyOfEscapeSequence(std::string_view sequence, Key& key) {
  struct Form {
    std::string_view sequence;
    Key key;
  };
  static constexpr Form kForms[] = {
      {"[A", ScanKey(kUpKey)},      {"OA", ScanKey(kUpKey)},      {"[B", ScanKey(kDownKey)},
      {"OB", ScanKey(kDownKey)},    {"[C", ScanKey(kRightKey)},   {"OC", ScanKey(kRightKey)},
      {"[D", ScanKey(kLeftKey)},    {"OD", ScanKey(kLeftKey)},    {"[H", ScanKey(kHomeKey)},
      {"OH", ScanKey(kHomeKey)},    {"[1~", ScanKey(kHomeKey)},   {"[7~", ScanKey(kHomeKey)},
      {"[F", ScanKey(kEndKey)},     {"OF", ScanKey(kEndKey)},     {"[4~", ScanKey(kEndKey)},
      {"[8~", ScanKey(kEndKey)},    {"[5~", ScanKey(kPgUpKey)},   {"[6~", ScanKey(kPgDnKey)},
      {"[2~", ScanKey(kInsertKey)}, {"[3~", ScanKey(kDeleteKey)}, {"OP", ScanKey(kF1Key)},
      {"[11~", ScanKey(kF1Key)},    {"[[A", ScanKey(kF1Key)},     {"OM", CharacterKey(kEnterKey)},
  };
  // Only a whole sequence matches: "[A" is Up, while "[1;5A", with a modifier, equals no entry and
  // yields false.
  for (const Form& form : kForms) {
    if (form.sequence == sequence) {
      key = form.key;
      return true;
    }
  }
  return false;
}

}  // namespace quilo
