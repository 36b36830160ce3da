#include "screen/browser/browser.hpp"

#include <string>

#include "analysis/model.hpp"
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

std::string CallLine(const WindowModel& model, const Call& call) {
  std::string line =
      std::string(Mid(model.Text(call.startTime), 1, 5)) + "-" + std::string(Mid(model.Text(call.endTime), 1, 5));
  // Unlike the history's rows, a time span that a missing start time left short is not filled out.
  line += kBar + SessionCodes(model, call) + " " + FitColumn(model.Text(call.address), 22) + kBar;
  line += BytesCell(call.bytesIn) + kBar + BytesCell(call.bytesOut) + kBar;
  std::string_view online = model.Text(call.onlineTime);
  line += std::string(Mid(online, 1, 5)) + ":" + std::string(Mid(online, 7, 2)) + kBar;
  return line + RateCell(call.cps) + " ";
}

// Rows 1 and 25: the help text and the banner, each centred on a bar.
void DrawBars(Screen& screen, const BrowserFrame& frame) {
  SetColours(screen, kBlue, kWhite);
  FillArea(screen, 1, 1, 1, kScreenColumns, " ");
  FillArea(screen, kScreenRows, 1, kScreenRows, kScreenColumns, " ");
  PrintCentered(screen, 1, kHelp);
  PrintCentered(screen, kScreenRows, frame.banner);
}

void DrawListScreen(Screen& screen, const BrowserFrame& frame) {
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
  DrawBars(screen, frame);
}

// With a short list the column frame goes on below the last call line.
void DrawColumnFrames(Screen& screen) {
  SetColours(screen, kWhite, kGrey);
  for (int column : {13, 41, 53, 65, 74}) FillArea(screen, kListTop, column, kListBottom, column, kBar);
}

}  // namespace

TextList PrepareCallLines(const WindowModel& model) {
  TextList lines(1);
  lines.reserve(model.calls.size() + 1);
  for (const Call& call : model.calls) lines.push_back(CallLine(model, call));
  return lines;
}

void BrowseCalls(const WindowModel& model, const BrowserFrame& frame, Screen& screen, const TextList& callLines) {
  std::vector<std::int16_t> screenBuffer(4001);
  const int count = static_cast<int>(callLines.size()) - 1;
  SetPaletteEntry(screen, kWhite, 63);
  SetPaletteEntry(screen, kGrey, 56);
  LongListPosition position;
  int lastChoice = 1;
  for (;;) {
    DrawListScreen(screen, frame);
    int choice = 0;
    if (count > kListRows) {
      choice = PickFromLongList(screen, callLines, kListTop, 2, kListBottom, 79, kListColours, position,
                                screenBuffer);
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
    DrawBars(screen, frame);
    SetColours(screen, kWhite, kGrey);
    // The viewer reads a file: the chosen call's lines wait in the browser's
    // own scratch file while they are shown.
    TextWriter lines(frame.viewFile);
    for (const std::string& line : ReadCallLines(model, model.calls[static_cast<std::size_t>(choice) - 1])) {
      lines.WriteLine(line);
    }
    lines.Close();
    ViewTextFile(screen, 2, 1, 24, kScreenColumns, frame.viewFile);
    RemoveFile(frame.viewFile);
  }
}

void RunCallBrowser(const WindowModel& model, const BrowserFrame& frame) {
  // The viewer's scratch file is the browser's own: one found in TEMP is cleared away.
  RemoveFileIfPresent(frame.viewFile);
  TextList callLines = PrepareCallLines(model);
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
  BrowseCalls(model, frame, screen, callLines);
}
