/*
 * Checks how the terminal side converts between PC conventions and curses: EGA and DOS colours to
 * curses colours, terminal input to PC keys, and glyphs to ASCII. Each test runs a table of cases
 * through plain conversion calls without starting a curses screen, and SCOPED_TRACE names the case
 * that fails. The key conversions return whether there is a matching PC key and deliver it through
 * their last argument, so the tests assert the result before comparing the key.
 */
#include <gtest/gtest.h>

// Must stand before the include, because curses.h tests it when deciding whether to declare its
// wide-character functions.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include "screen/terminal/colours.hpp"
#include "screen/terminal/glyphs.hpp"
#include "screen/terminal/keys.hpp"

namespace quilo {

TEST(TerminalColours, EgaColoursComeOutInTheTerminalsOrder) {
  struct Case {
    int ega;
    int dos;
    int curses16;
    int curses8;
  };
  // DOS and curses number red and blue the other way round: DOS 1 is blue, which curses calls 4.
  // Bright colours keep their + 8 with 16 colours and lose it with 8, so EGA 57 is DOS 9, then 12
  // or 4.
  const Case kCases[] = {
      {0, 0, COLOR_BLACK, COLOR_BLACK},       {1, 1, COLOR_BLUE, COLOR_BLUE},
      {2, 2, COLOR_GREEN, COLOR_GREEN},       {3, 3, COLOR_CYAN, COLOR_CYAN},
      {4, 4, COLOR_RED, COLOR_RED},           {5, 5, COLOR_MAGENTA, COLOR_MAGENTA},
      {20, 6, COLOR_YELLOW, COLOR_YELLOW},    {7, 7, COLOR_WHITE, COLOR_WHITE},
      {56, 8, COLOR_BLACK + 8, COLOR_BLACK},  {57, 9, COLOR_BLUE + 8, COLOR_BLUE},
      {60, 12, COLOR_RED + 8, COLOR_RED},     {62, 14, COLOR_YELLOW + 8, COLOR_YELLOW},
      {63, 15, COLOR_WHITE + 8, COLOR_WHITE}, {6, 6, COLOR_YELLOW, COLOR_YELLOW},  // dark yellow is nearest to brown
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.ega);
    EXPECT_EQ(DosColourOfEga(c.ega), c.dos);
    // Takes the table's DOS colour, not the result of the call above, so a wrong EGA conversion
    // does not also fail these two checks.
    EXPECT_EQ(CursesColourOfDos(c.dos, 16), c.curses16);
    EXPECT_EQ(CursesColourOfDos(c.dos, 8), c.curses8);
  }
}

TEST(TerminalKeys, KeypadCodesBecomeTwoByteKeys) {
  struct Case {
    int code;
    Key key;
  };
  const Case kCases[] = {
      {KEY_UP, ScanKey(72)},    {KEY_DOWN, ScanKey(80)},  {KEY_LEFT, ScanKey(75)}, {KEY_RIGHT, ScanKey(77)},
      {KEY_PPAGE, ScanKey(73)}, {KEY_NPAGE, ScanKey(81)}, {KEY_HOME, ScanKey(71)}, {KEY_END, ScanKey(79)},
      {KEY_F(1), ScanKey(59)},  {KEY_IC, ScanKey(82)},    {KEY_DC, ScanKey(83)},   {KEY_ENTER, CharacterKey(13)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    Key key;
    ASSERT_TRUE(PcKeyOfTerminalKey(KEY_CODE_YES, c.code, key));
    EXPECT_EQ(key, c.key);
  }
  Key key;
  // A key code without a PC key in the conversion is refused; KEY_RESIZE reports a changed window
  // size and is no key press at all.
  EXPECT_FALSE(PcKeyOfTerminalKey(KEY_CODE_YES, KEY_F(12), key));
  EXPECT_FALSE(PcKeyOfTerminalKey(KEY_CODE_YES, KEY_RESIZE, key));
}

TEST(TerminalKeys, TypedCharactersBecomeOneByteKeys) {
  struct Case {
    unsigned int character;
    Key key;
  };
  // Return and line feed both count as Enter. Cyrillic letters become their code page 866 bytes:
  // 0x0416 is the seventh capital from 0x0410, hence 0x80 + 6 = 0x86, while ё lies outside the
  // alphabet's run in both codes.
  const Case kCases[] = {
      {L'\r', CharacterKey(13)},    {L'\n', CharacterKey(13)},    {27, CharacterKey(27)},
      {L'\t', CharacterKey(9)},     {L' ', CharacterKey(32)},     {L'P', CharacterKey(80)},
      {L'p', CharacterKey(112)},    {0x0416, CharacterKey(0x86)},  // Ж
      {0x0451, CharacterKey(0xF1)},                                // ё
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.character);
    Key key;
    ASSERT_TRUE(PcKeyOfTerminalKey(OK, c.character, key));
    EXPECT_EQ(key, c.key);
  }
  Key key;
  EXPECT_FALSE(PcKeyOfTerminalKey(OK, 0x20AC, key));  // the euro sign is not in code page 866
}

TEST(TerminalKeys, EscapeSequencesInTheirCommonFormsWhateverTerminfoSays) {
  struct Case {
    const char* sequence;  // after the ESC
    Key key;
  };
  // Terminals differ in what they send for one key, and many switch from [ to O in application
  // mode, so Home alone has four forms.
  const Case kCases[] = {
      {"[1~", ScanKey(71)}, {"[H", ScanKey(71)},  {"OH", ScanKey(71)},  {"[7~", ScanKey(71)}, {"[4~", ScanKey(79)},
      {"[F", ScanKey(79)},  {"OF", ScanKey(79)},  {"[8~", ScanKey(79)}, {"[A", ScanKey(72)},  {"OA", ScanKey(72)},
      {"[B", ScanKey(80)},  {"OB", ScanKey(80)},  {"[C", ScanKey(77)},  {"[D", ScanKey(75)},  {"[5~", ScanKey(73)},
      {"[6~", ScanKey(81)}, {"[2~", ScanKey(82)}, {"[3~", ScanKey(83)}, {"OP", ScanKey(59)},  {"[[A", ScanKey(59)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.sequence);
    Key key;
    ASSERT_TRUE(PcKeyOfEscapeSequence(c.sequence, key));
    EXPECT_EQ(key, c.key);
  }
  // Alt with a letter, Alt-Esc, modified and unknown keys are no PC key: never Esc.
  for (const char* ignored : {"x", "\x1b", "[1;5A", "[15~", "[", "O", "[200~", ""}) {
    SCOPED_TRACE(ignored);
    Key key;
    // The bare "[" and "O" are beginnings of accepted sequences and must not match by themselves.
    EXPECT_FALSE(PcKeyOfEscapeSequence(ignored, key));
  }
}

TEST(TerminalGlyphs, AsciiStandInsWhereTheTerminalCannotShowAGlyph) {
  struct Case {
    char32_t glyph;
    char standIn;
  };
  const Case kCases[] = {
      {U'─', '-'}, {U'═', '-'}, {U'│', '|'}, {U'║', '|'}, {U'┌', '+'}, {U'┼', '+'}, {U'╝', '+'},
      {U'►', '>'}, {U'◄', '<'}, {U'·', '.'}, {U'░', '#'}, {U'█', '#'}, {U'Ж', '?'}, {U'a', 'a'},
  };
  for (const Case& c : kCases) {
    // The cast makes the trace show the code point as a number.
    SCOPED_TRACE(static_cast<unsigned>(c.glyph));
    EXPECT_EQ(StandInOfGlyph(c.glyph), c.standIn);
  }
}

}  // namespace quilo
