#include "screen/browser/browser.hpp"

#include <string>

#include "analysis/session_record.hpp"
#include "analysis/window_extraction.hpp"
#include "host/console.hpp"
#include "host/files.hpp"
#include "host/terminal.hpp"
#include "reports/history.hpp"
#include "reports/layout.hpp"
#include "screen/pickers/pickers.hpp"
#include "screen/primitives/primitives.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace {

// Colour numbers 5 and 6 are given bright white and dark grey for the browser.
constexpr int kWhite = 5;
constexpr int kGrey = 6;
constexpr int kBlue = 1;
constexpr PickerColours kListColours{15, kGrey, kBlue, kWhite};

constexpr int kListTop = 9;
constexpr int kListBottom = 23;
constexpr int kListRows = kListBottom - kListTop + 1;

const std::string kHelp = Cp866("ESC - выход, ENTER - просмотр, курсорные клавиши");
const std::string kBar = Cp866("│");

std::string CallLine(const SessionRecord& record) {
  std::string line = std::string(Mid(record.startTime, 1, 5)) + "-" + std::string(Mid(record.endTime, 1, 5));
  // Unlike the history's rows, a time span that a missing start time left short is not filled out.
  line += kBar + SessionCodes(record) + " " + FitColumn(record.address, 22) + kBar;
  line += BytesCell(record.bytesIn) + kBar + BytesCell(record.bytesOut) + kBar;
  line += std::string(Mid(record.onlineTime, 1, 5)) + ":" + std::string(Mid(record.onlineTime, 7, 2)) + kBar;
  return line + RateCell(record.cps) + " ";
}

// Rows 1 and 25: the help text and the banner, each centred on a bar.
void DrawBars(Screen& screen, const RunState& run) {
  SetColours(screen, kBlue, kWhite);
  FillArea(screen, 1, 1, 1, kScreenColumns, " ");
  FillArea(screen, kScreenRows, 1, kScreenRows, kScreenColumns, " ");
  PrintCentered(screen, 1, kHelp);
  PrintCentered(screen, kScreenRows, run.banner);
}

void DrawListScreen(Screen& screen, const RunState& run) {
  static const std::string kHead[] = {
      Cp866("┌───────────┬───────────────────────────┬───────────┬───────────┬────────┬─────┐"),
      Cp866("│Time       │     Address               │ In        │ Out       │On-line │CPS  │"),
      Cp866("├───────────┼───────────────────────────┼───────────┼───────────┼────────┼─────┤"),
  };
  static const std::string kBottom =
      Cp866("└───────────┴───────────────────────────┴───────────┴───────────┴────────┴─────┘");

  SetColours(screen, kWhite, kGrey);
  ClearScreen(screen);
  WriteLine(screen, "");
  for (const std::string& line : SessionCodesLegend()) WriteLine(screen, line);
  for (const std::string& line : kHead) WriteLine(screen, line);
  PlaceCursor(screen, 24, 1, screen.cursorVisible);
  WriteText(screen, kBottom);
  FillArea(screen, kListTop, 1, kListBottom, 1, kBar);
  FillArea(screen, kListTop, kScreenColumns, kListBottom, kScreenColumns, kBar);
  DrawBars(screen, run);
}

// With a short list the column frame goes on below the last call line.
void DrawColumnFrames(Screen& screen) {
  SetColours(screen, kWhite, kGrey);
  for (int column : {13, 41, 53, 65, 74}) FillArea(screen, kListTop, column, kListBottom, column, kBar);
}

}  // namespace

TextList PrepareCallLines(const RunState& run) {
  // The In and Out cells come from the picture routine directly, with no
  // quilox.ttt between; one found in TEMP is still cleared away.
  RemoveFileIfPresent(ScratchName(run, "quilox.ttt"));
  TextList lines(static_cast<std::size_t>(run.callCount) + 1);
  SessionReader sessions(run);
  SessionRecord record;
  for (int i = 1; i <= run.callCount; ++i) {
    NextSessionRecord(sessions, record);  // a short quilo.ses repeats its last record
    lines[i] = CallLine(record);
  }
  return lines;
}

void BrowseCalls(RunState& run, Screen& screen, const TextList& callLines) {
  const int count = static_cast<int>(callLines.size()) - 1;
  SetPaletteEntry(screen, kWhite, 63);
  SetPaletteEntry(screen, kGrey, 56);
  LongListPosition position;
  int lastChoice = 1;
  for (;;) {
    DrawListScreen(screen, run);
    int choice = 0;
    if (count > kListRows) {
      choice = PickFromLongList(screen, callLines, kListTop, 2, kListBottom, 79, kListColours, position,
                                run.screenBuffer);
    } else {
      DrawColumnFrames(screen);
      if (count > 0) {
        choice = PickFromShortList(screen, callLines, kListTop, 2, kListColours, "ON", lastChoice);
      } else {
        while (ReadKey(screen) != kEscapeKey) {
        }
      }
    }
    lastChoice = choice;
    if (choice == 0) {
      SetColours(screen, 7, 0);
      ClearScreen(screen);
      return;
    }
    DrawBars(screen, run);
    SetColours(screen, kWhite, kGrey);
    ViewTextFile(screen, 2, 1, 24, kScreenColumns, CallFileName(run, choice));
  }
}

void RunCallBrowser(RunState& run) {
  TextList callLines = PrepareCallLines(run);
  if (!TerminalAvailable() || !OpenTerminal()) {
    ConsoleLine("The call browser needs a terminal; the run goes on without it.");
    return;
  }
  // The terminal is given back however the browser ends, an error included.
  struct TerminalCloser {
    ~TerminalCloser() { CloseTerminal(); }
  } closer;
  Screen screen;
  screen.backend = ScreenBackend::kTerminal;
  BrowseCalls(run, screen, callLines);
}
