/*
 * Runs the call browser in-process against a TestScreen and compares the screens it leaves in
 * video memory, cell by cell. BrowserRun turns session records into a model and a matching window
 * file, feeds scripted keys to BrowseCalls and hands back the screens recorded on the way. The
 * tests pick a screen by the number of keys read before it and examine its text and colours with
 * the row helpers. Anything a test changes, such as the window file, the display height or the
 * waiting keys, has to be set before Browse is called.
 */
#include "screen/browser/browser.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/session_record.hpp"
#include "host/files.hpp"
#include "screen/cells.hpp"
#include "screen/test_screen.hpp"
#include "support/model_calls.hpp"
#include "support/scratch.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// The arrows have no character of their own and are told by their PC scan codes; Enter is the
// carriage return character, 13.
constexpr Key kDown = ScanKey(80);
constexpr Key kUp = ScanKey(72);
constexpr Key kEnter = CharacterKey(13);

// kFrame colours the frame, the headings, empty rows and the viewer's text, kLine a call without
// the highlight. kBar is both the highlight and the colour of the first and last screen rows, so a
// scan for the highlight has to leave those two rows out.
const unsigned char kFrame = ColourAttribute(5, 6);
const unsigned char kLine = ColourAttribute(15, 6);
const unsigned char kBar = ColourAttribute(1, 5);

// BannerRow counts on these 18 characters: with 31 blanks on either side they fill the 80 columns.
const char* const kBanner = "> Quilo 1.403 test";

// An ordinary call: number i at 10:i, from 2:5020/i, a hundred bytes each way.
SessionRecord OrdinaryCall(int i) {
  // The number is also the minute, so i has to stay below 60. The protected mark "p" is drawn as a
  // blank, while a record with " " gets the "!" of an unprotected call.
  SessionRecord record;
  std::string minute = (i < 10 ? "0" : "") + std::to_string(i);
  record.address = "2:5020/" + std::to_string(i);
  record.protocol = "ZedZap";
  record.bytesIn = 100;
  record.bytesOut = 100;
  record.cps = 50;
  record.startTime = "10:" + minute + ":00";
  record.endTime = "10:" + minute + ":30";
  record.onlineTime = "00:00:30";
  record.direction = 1;
  record.protectedMark = "p";
  return record;
}

// The browser's model of the records, with a window file in a scratch directory
// that holds two lines of each call and a line outside the calls after each.
struct BrowserRun {
  explicit BrowserRun(const std::vector<SessionRecord>& records) {
    model.windowFile = ScratchFile(dir.path.string() + "/", "quilo.tmp");
    frame = BrowserFrame{kBanner, (dir / "quilox.ttt").string()};
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const SessionRecord& r = records[i];
      Call call = CallOf(r, model.texts);
      std::string n = std::to_string(i + 1);
      // The file built so far is encoded again to measure it, so the offsets count bytes with
      // their line ends. With two-byte line ends call 1 covers bytes 0 to 59, its "between calls"
      // line takes 31 more, and call 2 starts at 91.
      std::size_t offset = CrLfLines(lines).size();
      lines.push_back("01 Mar 10:00:00 call " + n + " starts");
      lines.push_back("01 Mar 10:00:30 call " + n + " ends");
      call.SetLines(LineRange{offset, CrLfLines(lines).size() - offset});
      lines.push_back("01 Mar 10:00:45 between calls");
      call.startDay = model.texts.Add("01 Mar");
      call.closed = true;
      model.calls.push_back(call);
    }
    WriteWindowFile(CrLfLines(lines));
  }

  // A window file of the bytes in place of the one before.
  void WriteWindowFile(const std::string& bytes) {
    // The calls keep the offsets the constructor gave them, so new contents must leave the line
    // lengths as they were, or the ranges would cut into other lines.
    model.windowFile = ScratchFile(dir.path.string() + "/", "quilo.tmp");
    TextWriter file(model.windowFile);
    file.Write(bytes);
    file.Close();
  }

  // Reads from the start, up to 1 MiB. That is ample here, as a call adds less than 100 bytes to
  // the file.
  std::string WindowFile() const {
    TextReader file(model.windowFile);
    return file.ReadAt(0, 1 << 20);
  }

  // Browses with the keys; returns the screens shown while waiting for keys.
  std::vector<VideoMemory> Browse(std::deque<Key> keys) {
    // A screen is recorded at each wait for a scripted key, so shown[0] is the list before any key
    // and shown[i] the screen after i keys. When the script runs out the browser ends as well, so
    // a script needs no Esc; one that ends with the Esc that leaves the list gives as many screens
    // as keys.
    screen.scriptedKeys = std::move(keys);
    BrowseCalls(model, frame, screen, PrepareCallLines(model));
    return screen.shownScreens;
  }

  // Declared first, so destroyed last: the model's window file was made inside this directory and
  // goes before it.
  ScratchDir dir;
  WindowModel model;
  BrowserFrame frame;
  TestScreen screen;
};

// Numbered from 1, in step with the "call n" texts BrowserRun writes, so address 2:5020/n and
// window line "call n" belong to the same call.
std::vector<SessionRecord> OrdinaryCalls(int count) {
  std::vector<SessionRecord> records;
  for (int i = 1; i <= count; ++i) records.push_back(OrdinaryCall(i));
  return records;
}

// The number of the call whose line a window row shows, or 0.
int CallOnRow(const VideoMemory& video, int row) {
  // Columns 19 to 40 hold the address: column 1 is the frame, 2 to 12 the times, 13 a bar, 14 to
  // 17 the four marks and 18 a blank. The prefix "2:5020/" is seven characters, so "2:5020/16"
  // gives 16, and an empty row gives 0.
  std::string address = TrimBlanks(CellText(video, row, 19, 40)).data();
  if (address.rfind("2:5020/", 0) != 0) return 0;
  return std::stoi(address.substr(7));
}

// For a screen of 25 rows only, where the calls take rows 9 to 23. Columns 1 and 80 are left out
// because the frame keeps its own colour on the highlighted row too.
int HighlightedRow(const VideoMemory& video) {
  for (int row = 9; row <= 23; ++row) {
    if (CellsHaveAttribute(video, row, 2, 79, kBar)) return row;
  }
  return 0;
}

// Row 25: the banner centred on its bar, a status on either side of it.
std::string BannerRow(const std::string& left, const std::string& right) {
  // The left text starts in column 2 and the right one ends in column 79: "call 8 of 15" has 12
  // characters and goes to index 67, columns 68 to 79. Replacing as many characters as are put in
  // keeps the row at 80; a text over 30 characters would run into the banner.
  std::string row = std::string(31, ' ') + kBanner + std::string(31, ' ');
  row.replace(1, left.size(), left);
  row.replace(79 - right.size(), right.size(), right);
  return row;
}

// Rows 1-8 and 24-25, the same for every list but for the status of the
// highlighted call (none without calls).
void ExpectListFrame(const VideoMemory& shown, int call, int count) {
  // In code page 866 a Cyrillic letter is one byte and so one cell: the 48 characters of the help
  // and 16 blanks on either side make 80. Counted in UTF-8 the row would come out too long.
  const std::string help = Cp866("ESC - выход, ENTER - просмотр, курсорные клавиши");
  EXPECT_EQ(CellText(shown, 1), std::string(16, ' ') + help + std::string(16, ' '));
  EXPECT_TRUE(CellsHaveAttribute(shown, 1, 1, 80, kBar));
  EXPECT_EQ(CellText(shown, 25),
            count == 0 ? BannerRow("", "")
                       : BannerRow("01 Mar", "call " + std::to_string(call) + " of " + std::to_string(count)));
  EXPECT_TRUE(CellsHaveAttribute(shown, 25, 1, 80, kBar));
  const std::string rows[] = {
      "             ┌──── Protected: \" \" - protected, \"!\" - Unprotected",
      "             │┌─── Call: i - Incoming, o - Outgoing",
      "             ││┌── Protocol: h - (x)Hydra, Z - ZedZap, D - DirZap, z - ZModem",
      "             │││┌─ Session: · - Success, ► - Aborted ",
      "┌───────────┬───────────────────────────┬───────────┬───────────┬────────┬─────┐",
      "│Time       │     Address               │ In        │ Out       │On-line │CPS  │",
      "├───────────┼───────────────────────────┼───────────┼───────────┼────────┼─────┤",
  };
  for (int row = 2; row <= 8; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CellText(shown, row), PadRight(Cp866(rows[row - 2]), 80));
    EXPECT_TRUE(CellsHaveAttribute(shown, row, 1, 80, kFrame));
  }
  // The two session marks are compared with their bytes as well, so a wrong mapping in Cp866,
  // which would change both sides of the comparison above, still shows up here.
  EXPECT_EQ(CellText(shown, 5, 29, 29), "\xFA");
  EXPECT_EQ(CellText(shown, 5, 42, 42), "\x10");
  EXPECT_EQ(CellText(shown, 24),
            Cp866("└───────────┴───────────────────────────┴───────────┴───────────┴────────┴─────┘"));
  EXPECT_TRUE(CellsHaveAttribute(shown, 24, 1, 80, kFrame));
  // Only the outer frame is checked on the call rows, since what lies between depends on the
  // calls.
  for (int row = 9; row <= 23; ++row) {
    EXPECT_EQ(CellText(shown, row, 1, 1), Cp866("│"));
    EXPECT_EQ(CellText(shown, row, 80, 80), Cp866("│"));
    EXPECT_EQ(CellAttribute(shown, row, 1), kFrame);
    EXPECT_EQ(CellAttribute(shown, row, 80), kFrame);
  }
}

// Looks at the video memory as it stands after Browse, not at a recorded screen, and expects 25
// rows. Entries 5 and 6 of the palette are the ones the browser's colours use, so their values on
// leaving are checked too.
void ExpectLeftCleared(const Screen& screen) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(CellText(screen.video, row), std::string(80, ' '));
    EXPECT_TRUE(CellsHaveAttribute(screen.video, row, 1, 80, ColourAttribute(7, 0)));
  }
  EXPECT_EQ(screen.palette[5], 63);
  EXPECT_EQ(screen.palette[6], 56);
}

}  // namespace

TEST(CallLines, CarryTheColumnsOfTheHistoryReport) {
  SessionRecord first;
  first.address = "2:5020/1234.5";
  first.protocol = "ZedZap";
  first.aborted = 1;
  first.bytesIn = 1234;
  first.bytesOut = 1234567;
  first.cps = 12000;
  first.startTime = "14:02:11";
  first.endTime = "14:07:30";
  first.onlineTime = "00:05.17";
  first.direction = 2;
  first.protectedMark = " ";
  SessionRecord second = OrdinaryCall(2);
  second.address = "2:5020/9999.12345@fidonet";
  second.protocol = "Hydra";
  second.bytesIn = 0;
  second.cps = 7;
  // Without a start time the line begins at the dash and is not padded, so it is five characters
  // short; the width check at the end leaves this call out.
  SessionRecord third = OrdinaryCall(3);
  third.protocol = "xHydra";
  third.startTime = "";
  SessionRecord fourth = OrdinaryCall(4);
  fourth.protocol = "ZModem";
  // A direction other than 1 (incoming) or 2 (outgoing) leaves its mark blank.
  fourth.direction = 3;
  SessionRecord fifth = OrdinaryCall(5);
  fifth.protocol = "DirZap";
  SessionRecord sixth = OrdinaryCall(6);
  // Protocol names are matched with their case: "ZModem" gets the mark z, "zmodem" a blank.
  sixth.protocol = "zmodem";
  sixth.bytesOut = 12345678901LL;

  BrowserRun browser({first, second, third, fourth, fifth, sixth});
  TextList lines = PrepareCallLines(browser.model);
  // Six calls make seven entries, because the calls' lines are numbered from 1.
  ASSERT_EQ(lines.size(), 7u);
  // The rate has four digits, so 12000 shows as 9999, and the dot in the on-line time 00:05.17
  // becomes a colon.
  EXPECT_EQ(lines[1], Cp866("14:02-14:07│!oZ► 2:5020/1234.5         │      1,234│  1,234,567│00:05:17│9999 "));
  // The address cell has room for 22 characters, so "@fidonet" is cut to "@fido" right against the
  // bar.
  EXPECT_EQ(lines[2], Cp866("10:02-10:02│ ih· 2:5020/9999.12345@fido│          0│        100│00:00:30│7    "));
  EXPECT_EQ(lines[3], Cp866("-10:03│ ih· 2:5020/3              │        100│        100│00:00:30│50   "));
  EXPECT_EQ(lines[4], Cp866("10:04-10:04│  z· 2:5020/4              │        100│        100│00:00:30│50   "));
  EXPECT_EQ(lines[5], Cp866("10:05-10:05│ iD· 2:5020/5              │        100│        100│00:00:30│50   "));
  // 12,345,678,901 would take 14 characters in a cell of 11. Divided by 1,048,576 it is 11,773.76,
  // written as "11,773.8 MB", which is exactly 11.
  EXPECT_EQ(lines[6], Cp866("10:06-10:06│ i · 2:5020/6              │        100│11,773.8 MB│00:00:30│50   "));
  // A byte count past its cell is written shorter, so the row keeps the frame's width.
  for (int i : {1, 2, 4, 5, 6}) EXPECT_EQ(lines[i].size(), 78u) << i;
}

TEST(CallBrowser, FifteenCallsFillTheWindowOfTheShortList) {
  BrowserRun browser(OrdinaryCalls(15));
  // The script runs out with the viewer open, so the check for a cleared screen at the end covers
  // leaving from there too.
  std::vector<VideoMemory> shown = browser.Browse({kUp, kEnter});
  ASSERT_GE(shown.size(), 2u);
  ExpectListFrame(shown[0], 1, 15);
  for (int row = 9; row <= 23; ++row) EXPECT_EQ(CallOnRow(shown[0], row), row - 8);
  EXPECT_EQ(HighlightedRow(shown[0]), 9);
  EXPECT_TRUE(CellsHaveAttribute(shown[0], 10, 2, 79, kLine));
  EXPECT_EQ(HighlightedRow(shown[1]), 23);  // Up wraps to the last call
  ExpectLeftCleared(browser.screen);
}

TEST(CallBrowser, FirstCallLineCellByCell) {
  SessionRecord first = OrdinaryCall(1);
  first.protectedMark = " ";
  first.aborted = 1;
  BrowserRun browser({first, OrdinaryCall(2)});
  std::vector<VideoMemory> shown = browser.Browse({});
  const std::string expected =
      Cp866("│10:01-10:01│!iZ► 2:5020/1              │        100│        100│00:00:30│50   │");
  ASSERT_EQ(expected.size(), 80u);
  for (int column = 1; column <= 80; ++column) {
    SCOPED_TRACE(column);
    // A plain char may be signed, and then a frame byte such as 0xB3 would be negative without the
    // cast. Columns count from 1, the string from 0.
    EXPECT_EQ(CellCharacter(shown[0], 9, column), static_cast<unsigned char>(expected[column - 1]));
    bool frame = column == 1 || column == 80;
    EXPECT_EQ(CellAttribute(shown[0], 9, column), frame ? kFrame : kBar);
  }
}

TEST(CallBrowser, ColumnFramesGoOnBelowAShortList) {
  BrowserRun browser(OrdinaryCalls(3));
  std::vector<VideoMemory> shown = browser.Browse({});
  ExpectListFrame(shown[0], 1, 3);
  EXPECT_EQ(CallOnRow(shown[0], 11), 3);
  const std::string empty = Cp866("│           │                           │           │           │        │     │");
  for (int row = 12; row <= 23; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(CellText(shown[0], row), empty);
    EXPECT_TRUE(CellsHaveAttribute(shown[0], row, 1, 80, kFrame));
  }
  ExpectLeftCleared(browser.screen);
}

TEST(CallBrowser, SixteenCallsScrollTheLongList) {
  BrowserRun browser(OrdinaryCalls(16));
  std::deque<Key> keys(15, kDown);
  keys.push_back(kDown);
  std::vector<VideoMemory> shown = browser.Browse(keys);
  ASSERT_EQ(shown.size(), 17u);
  ExpectListFrame(shown[0], 1, 16);
  EXPECT_EQ(CellText(shown[15], 25), BannerRow("01 Mar", "call 16 of 16"));
  for (int row = 9; row <= 23; ++row) EXPECT_EQ(CallOnRow(shown[0], row), row - 8);
  EXPECT_EQ(HighlightedRow(shown[14]), 23);
  EXPECT_EQ(CallOnRow(shown[14], 9), 1);
  EXPECT_EQ(CallOnRow(shown[15], 9), 2);
  EXPECT_EQ(CallOnRow(shown[15], 23), 16);
  EXPECT_EQ(HighlightedRow(shown[15]), 23);
  // Down on the last call of a long list changes nothing, unlike Up on the first call of the short
  // list, which wraps.
  EXPECT_EQ(shown[16], shown[15]);
  ExpectLeftCleared(browser.screen);
}

TEST(CallBrowser, EnterShowsTheCallAndEscReturnsToTheSameLine) {
  // Fifteen calls just fit the window and sixteen scroll, so both kinds of list are covered.
  for (int calls : {15, 16}) {
    SCOPED_TRACE(calls);
    BrowserRun browser(OrdinaryCalls(calls));
    std::deque<Key> keys(7, kDown);
    keys.push_back(kEnter);
    keys.push_back(kEscKey);
    std::vector<VideoMemory> shown = browser.Browse(keys);
    ASSERT_EQ(shown.size(), 10u);
    const VideoMemory& list = shown[7];
    const VideoMemory& view = shown[8];
    const VideoMemory& back = shown[9];
    EXPECT_EQ(HighlightedRow(list), 16);

    EXPECT_EQ(CellText(list, 25), BannerRow("01 Mar", "call 8 of " + std::to_string(calls)));
    EXPECT_EQ(CellText(view, 1), CellText(list, 1));
    // The call has two lines but the viewer counts three, the last being the blank one on row 4.
    EXPECT_EQ(CellText(view, 25), BannerRow("", "lines 1-3 of 3"));
    EXPECT_EQ(CellText(view, 2), PadRight("01 Mar 10:00:00 call 8 starts", 80));
    EXPECT_EQ(CellText(view, 3), PadRight("01 Mar 10:00:30 call 8 ends", 80));
    for (int row = 4; row <= 24; ++row) EXPECT_EQ(CellText(view, row), std::string(80, ' '));
    for (int row = 2; row <= 24; ++row) EXPECT_TRUE(CellsHaveAttribute(view, row, 1, 80, kFrame));

    // Compares the whole video memory, so the scroll position, highlight, status and colours must
    // all be back.
    EXPECT_EQ(back, list);
    ExpectLeftCleared(browser.screen);
    // The call's lines waited in the browser's own file only while they were shown.
    EXPECT_EQ(DirectoryEntries(browser.dir.path), std::vector<std::string>{});
  }
}

TEST(CallBrowser, WithoutCallsShowsTheEmptyFrameUntilEsc) {
  BrowserRun browser({});
  std::vector<VideoMemory> shown = browser.Browse({kEnter, kDown, CharacterKey('x'), kEscKey});
  ASSERT_EQ(shown.size(), 4u);
  ExpectListFrame(shown[0], 0, 0);
  EXPECT_EQ(CellText(shown[0], 9),
            Cp866("│           │                           │           │           │        │     │"));
  // Enter, Down and a letter have no call to act on and leave the screen unchanged.
  EXPECT_EQ(shown[3], shown[0]);
  EXPECT_TRUE(browser.screen.scriptedKeys.empty());
  ExpectLeftCleared(browser.screen);
}

namespace {

// One key per byte, so text beyond ASCII has to be in code page 866 already. The cast keeps bytes
// from 128 up from turning into negative key codes.
std::deque<Key> Typed(std::string_view text) {
  std::deque<Key> keys;
  for (char c : text) keys.push_back(CharacterKey(static_cast<unsigned char>(c)));
  return keys;
}

// The left side is taken by value, so the `find` key sequence in the tests below can be used again
// and again.
std::deque<Key> operator+(std::deque<Key> keys, const std::deque<Key>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The screen row (9 on) whose call line carries the highlight, or 0.
int HighlightedRowOf(const VideoMemory& video, int rows) {
  // The last two screen rows are the bottom frame and the status, so the calls end on row 22 of 24
  // and on row 38 of 40.
  for (int row = 9; row <= rows - 2; ++row) {
    if (CellsHaveAttribute(video, row, 2, 79, kBar)) return row;
  }
  return 0;
}

// A cell is two bytes, character and attribute, so a row of 80 columns takes 160.
int RowsOf(const VideoMemory& video) { return static_cast<int>(video.size()) / 160; }

}  // namespace

TEST(CallBrowser, TwentyFourRowsHoldFourteenCallsSoFifteenAreALongList) {
  BrowserRun browser(OrdinaryCalls(15));
  browser.screen.displayRows = 24;
  std::vector<VideoMemory> shown = browser.Browse(std::deque<Key>(14, kDown));
  ASSERT_EQ(shown.size(), 15u);
  ASSERT_EQ(RowsOf(shown[0]), 24);
  for (int row = 9; row <= 22; ++row) EXPECT_EQ(CallOnRow(shown[0], row), row - 8);
  EXPECT_EQ(CellText(shown[0], 23),
            Cp866("└───────────┴───────────────────────────┴───────────┴───────────┴────────┴─────┘"));
  EXPECT_EQ(CellText(shown[0], 24), BannerRow("01 Mar", "call 1 of 15"));
  // The fourteenth Down scrolls: call 15 on the bottom row.
  EXPECT_EQ(CallOnRow(shown[14], 9), 2);
  EXPECT_EQ(CallOnRow(shown[14], 22), 15);
  EXPECT_EQ(HighlightedRowOf(shown[14], 24), 22);
  EXPECT_EQ(CellText(shown[14], 24), BannerRow("01 Mar", "call 15 of 15"));
}

TEST(CallBrowser, ANewSizeLaysTheScreenOutAgainOnTheSameCall) {
  BrowserRun browser(OrdinaryCalls(50));
  // Each kResizeKey takes the next height from this list, so the two must agree in number and
  // order.
  browser.screen.resizes = {40, 24, 30};
  std::deque<Key> keys(20, kDown);  // call 21 on the bottom row
  keys.push_back(kResizeKey);       // 40 rows: calls 7 to 36
  keys.push_back(kResizeKey);       // 24 rows: calls 8 to 21
  keys.push_back(kEnter);
  keys.push_back(kResizeKey);  // the viewer on 30 rows
  keys.push_back(kEscKey);
  std::vector<VideoMemory> shown = browser.Browse(keys);
  ASSERT_EQ(shown.size(), 26u);
  ASSERT_EQ(RowsOf(shown[21]), 40);
  EXPECT_EQ(CallOnRow(shown[21], 9), 7);
  EXPECT_EQ(CallOnRow(shown[21], 38), 36);
  EXPECT_EQ(HighlightedRowOf(shown[21], 40), 23);
  EXPECT_EQ(CellText(shown[21], 39, 1, 1), Cp866("└"));
  EXPECT_EQ(CellText(shown[21], 40), BannerRow("01 Mar", "call 21 of 50"));

  ASSERT_EQ(RowsOf(shown[22]), 24);
  // Fourteen rows from call 7 would end at call 20 and lose the highlight, so the list moves down
  // by one, just enough to keep call 21 on the bottom row.
  EXPECT_EQ(CallOnRow(shown[22], 9), 8);
  EXPECT_EQ(HighlightedRowOf(shown[22], 24), 22);

  ASSERT_EQ(RowsOf(shown[23]), 24);
  EXPECT_EQ(CellText(shown[23], 2), PadRight("01 Mar 10:00:00 call 21 starts", 80));
  EXPECT_EQ(CellText(shown[23], 24), BannerRow("", "lines 1-3 of 3"));
  ASSERT_EQ(RowsOf(shown[24]), 30);
  EXPECT_EQ(CellText(shown[24], 2), PadRight("01 Mar 10:00:00 call 21 starts", 80));
  EXPECT_EQ(CellText(shown[24], 29), std::string(80, ' '));
  EXPECT_EQ(CellText(shown[24], 30), BannerRow("", "lines 1-3 of 3"));
  ASSERT_EQ(RowsOf(shown[25]), 30);
  EXPECT_EQ(HighlightedRowOf(shown[25], 30), 22);
  // The size changed under the viewer reaches the list too: its top stays at call 8, which puts
  // call 21 on row 9 + 13 = 22.
  EXPECT_EQ(CallOnRow(shown[25], 9), 8);
}

TEST(CallBrowser, KeysTypedAheadAllCountAndTheScreenIsShownAfterThem) {
  BrowserRun browser(OrdinaryCalls(50));
  // These keys are there before the browser first has to wait, so the twenty moves leave a single
  // recorded screen.
  browser.screen.waitingKeys = std::deque<Key>(20, kDown);
  std::vector<VideoMemory> shown = browser.Browse({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(CellText(shown[0], 25), BannerRow("01 Mar", "call 21 of 50"));
  EXPECT_EQ(HighlightedRow(shown[0]), 23);
  EXPECT_EQ(CallOnRow(shown[0], 23), 21);
}

TEST(CallBrowser, SearchGoesToTheNextCallWhoseLinesHoldTheText) {
  for (int calls : {15, 50}) {  // the short list and the long one
    SCOPED_TRACE(calls);
    BrowserRun browser(OrdinaryCalls(calls));
    const std::deque<Key> find = {CharacterKey('/')};
    // Call 1 holds the text as well, but the search begins after the highlighted call and so stops
    // at 10. The capitals show that case does not matter for Latin letters.
    std::deque<Key> keys = find + Typed("CALL 1") + std::deque<Key>{kEnter, CharacterKey('n')};  // calls 10 and 11
    keys = keys + find + Typed("[.*") + std::deque<Key>{kEnter};                                 // nothing holds it
    keys = keys + find + Typed("between") + std::deque<Key>{kEnter};                             // nor a call's line
    // From call 11 the search has to wrap past the end to reach call 2. The " s" keeps calls 20 to
    // 29 of the longer list from matching.
    keys = keys + find + Typed("call 2 s") + std::deque<Key>{kEnter, CharacterKey('n')};         // call 2, once more
    keys = keys + find + Typed("x") + std::deque<Key>{kEscKey};                                  // given up
    std::vector<VideoMemory> shown = browser.Browse(keys);
    auto status = [&](std::size_t i) { return CellText(shown[i], 25); };
    // 37 keys and the screen before them; the indexes below count keys, so a change to the typed
    // texts shifts them.
    ASSERT_EQ(shown.size(), 38u);
    EXPECT_EQ(status(1), " Find: " + std::string(73, ' '));
    EXPECT_EQ(status(7), " Find: CALL 1" + std::string(67, ' '));
    EXPECT_EQ(status(8), BannerRow("01 Mar", "call 10 of " + std::to_string(calls)));
    EXPECT_EQ(CallOnRow(shown[8], HighlightedRow(shown[8])), 10);
    EXPECT_EQ(status(9), BannerRow("01 Mar", "call 11 of " + std::to_string(calls)));
    EXPECT_EQ(status(14), " Not found: [.*" + std::string(65, ' '));
    EXPECT_EQ(status(23), " Not found: between" + std::string(61, ' '));
    EXPECT_EQ(status(33), BannerRow("01 Mar", "call 2 of " + std::to_string(calls)));
    EXPECT_EQ(status(34), status(33));  // n finds no other call
    EXPECT_EQ(status(36), " Find: x" + std::string(72, ' '));
    EXPECT_EQ(status(37), status(33));  // Esc gives the prompt up, and the list stays
    ExpectLeftCleared(browser.screen);
  }
}

TEST(CallBrowser, SearchComparesOtherCharactersAsTheirBytes) {
  BrowserRun browser(OrdinaryCalls(5));
  // Call 4's first line gets Cyrillic capitals in place of "starts" (as many bytes in code page 866).
  std::string window = browser.WindowFile();
  const std::string from = "call 4 starts";
  // Both texts are 13 bytes, so the ranges of call 4 and call 5 still fit the file.
  window.replace(window.find(from), from.size(), "call 4 " + Cp866("ЖУРНАЛ"));
  browser.WriteWindowFile(window);
  const std::deque<Key> find = {CharacterKey('/')};
  std::deque<Key> keys = find + Typed(Cp866("журнал")) + std::deque<Key>{kEnter};  // small letters are other bytes
  keys = keys + find + Typed(Cp866("ЖУР")) + std::deque<Key>{kEnter};
  std::vector<VideoMemory> shown = browser.Browse(keys);
  ASSERT_EQ(shown.size(), 14u);
  EXPECT_EQ(CellText(shown[8], 25), " Not found: " + Cp866("журнал") + std::string(62, ' '));
  EXPECT_EQ(CellText(shown[13], 25), BannerRow("01 Mar", "call 4 of 5"));
}

// The dial lines and their failure lines between the calls are searched too: such
// a line goes with the call after it, and one after the last call with the last
// call; the bottom row shows the line found, as it is not among the call's lines.
TEST(CallBrowser, SearchFindsTheFailedDialLinesBetweenTheCalls) {
  BrowserRun browser(OrdinaryCalls(5));
  std::string window = browser.WindowFile();
  std::vector<std::uint64_t> betweenLines;
  // The time 10:00:45 stands only on the lines between the calls, so this gathers their byte
  // offsets in file order.
  for (std::size_t at = window.find("01 Mar 10:00:45"); at != std::string::npos;
       at = window.find("01 Mar 10:00:45", at + 1))
    betweenLines.push_back(at);
  ASSERT_EQ(betweenLines.size(), 5u);
  // After call 2, and after the last call; the others stay lines that no search finds.
  window.replace(betweenLines[1] + 16, 13, "Busy, redial!");
  window.replace(betweenLines[4] + 16, 13, "No carrier ok");
  browser.WriteWindowFile(window);
  // The model names such lines by the offset of their first byte in the window file. The three
  // lines not listed here remain out of reach of the search, as the last one, for "between",
  // shows.
  browser.model.failed.dialLines = {betweenLines[1], betweenLines[4]};
  const std::deque<Key> find = {CharacterKey('/')};
  // The Down after the match moves on from call 3 and brings the usual status back in place of the
  // line found.
  std::deque<Key> keys = find + Typed("BUSY") + std::deque<Key>{kEnter, kDown};
  keys = keys + find + Typed("no carrier") + std::deque<Key>{kEnter};
  keys = keys + find + Typed("between") + std::deque<Key>{kEnter};
  std::vector<VideoMemory> shown = browser.Browse(keys);
  auto status = [&](std::size_t i) { return CellText(shown[i], 25); };
  ASSERT_EQ(shown.size(), 29u);
  EXPECT_EQ(status(6), " 01 Mar 10:00:45 Busy, redial!" + std::string(50, ' '));
  EXPECT_EQ(CallOnRow(shown[6], HighlightedRow(shown[6])), 3);
  EXPECT_EQ(status(7), BannerRow("01 Mar", "call 4 of 5"));
  EXPECT_EQ(status(19), " 01 Mar 10:00:45 No carrier ok" + std::string(50, ' '));
  EXPECT_EQ(CallOnRow(shown[19], HighlightedRow(shown[19])), 5);
  EXPECT_EQ(status(28), " Not found: between" + std::string(61, ' '));
}

}  // namespace quilo
