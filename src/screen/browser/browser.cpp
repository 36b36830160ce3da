#include "screen/browser/browser.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "analysis/call_cells.hpp"
#include "analysis/model.hpp"
#include "host/console.hpp"
#include "host/files.hpp"
#include "screen/pickers/pickers.hpp"
#include "screen/primitives/primitives.hpp"
#include "text/box_table.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

// Colour numbers 5 and 6 are given bright white and dark grey for the browser.
constexpr int kWhite = 5;
constexpr int kGrey = 6;
constexpr int kBlue = 1;
constexpr PickerColours kListColours{15, kGrey, kBlue, kWhite};

// The list screen holds its call rows between nine rows above them (the help
// bar, the legend and the column heads) and two below (the bottom frame and
// the banner bar): 15 call rows on 25 rows, 14 on 24, 30 on 40.
constexpr int kListTop = 9;

// What a list or the viewer hands back when the screen is to be laid out for a new size.
constexpr int kNewSize = -1;

const std::string kHelp = Cp866("ESC - выход, ENTER - просмотр, курсорные клавиши");
const std::string kBar = Cp866("│");

// The columns of the list between its frame lines: the history's, the CPS one column wider.
const std::vector<std::size_t> kListColumns = {11, 27, 11, 11, 8, 5};

// A call's line: its figures in the cells of the list's columns, a byte count too wide for its cell in
// the reports' shorter form.
std::string CallLine(const WindowModel& model, const Call& call) {
  // Unlike the history's rows, a time span that a missing start time left short is not filled out.
  std::string line = CallTimeSpan(model, call);
  line += kBar + SessionCodes(model, call) + " " + FitColumn(model.Text(call.address), 22) + kBar;
  AppendField(line, {FieldKind::kBytes, 11}, call.bytesIn);
  line += kBar;
  AppendField(line, {FieldKind::kBytes, 11}, call.bytesOut);
  line += kBar + CallOnlineText(model, call) + kBar;
  AppendField(line, {FieldKind::kRate, 4}, call.cps);
  return line + " ";
}

int ListBottom(const Screen& screen) { return screen.rows - 2; }

ListWindow CallWindow(const Screen& screen) { return {kListTop, 2, ListBottom(screen), 79, kListColours}; }

// What the browser keeps from one list cycle to the next.
struct BrowserState {
  LongListPosition position;  ///< the highlighted call (and its row, in a long list)
  std::string searched;       ///< the text of the last search, CP866
  bool prompting = false;     ///< the search prompt is open ...
  std::string typed;          ///< ... holding this text
  std::string message;        ///< shown once in the banner row instead of the status
};

// Row 1: the help text centred on a bar.
void DrawHelpBar(Screen& screen) {
  SetColours(screen, kBlue, kWhite);
  FillArea(screen, 1, 1, 1, kScreenColumns, " ");
  PrintCentered(screen, 1, kHelp);
}

// The bottom row: the banner centred on a bar, the status in the columns on
// either side of it where it fits.
void DrawBannerBar(Screen& screen, const BrowserFrame& frame, std::string_view left, std::string_view right) {
  const int row = screen.rows;
  SetColours(screen, kBlue, kWhite);
  FillArea(screen, row, 1, row, kScreenColumns, " ");
  PrintCentered(screen, row, frame.banner);
  const int bannerFirst = std::max(1, (kScreenColumns - static_cast<int>(frame.banner.size())) / 2 + 1);
  const int bannerEnd = bannerFirst + static_cast<int>(frame.banner.size());
  if (!left.empty() && 2 + static_cast<int>(left.size()) < bannerFirst) {
    PlaceCursor(screen, row, 2, false);
    WriteText(screen, left);
  }
  const int rightFirst = kScreenColumns - static_cast<int>(right.size());
  if (!right.empty() && rightFirst > bannerEnd) {
    PlaceCursor(screen, row, rightFirst, false);
    WriteText(screen, right);
  }
}

// A message or the search prompt takes the whole banner row.
void DrawBannerRowText(Screen& screen, std::string_view text, bool cursorAfter) {
  const int row = screen.rows;
  SetColours(screen, kBlue, kWhite);
  FillArea(screen, row, 1, row, kScreenColumns, " ");
  PlaceCursor(screen, row, 2, false);
  WriteText(screen, Mid(text, 1, kScreenColumns - 2));
  if (cursorAfter) PlaceCursor(screen, row, screen.cursorColumn, true);
}

void DrawListScreen(Screen& screen) {
  static const std::string kHead[] = {
      BoxRule(RuleKind::kTop, kListColumns),
      BoxHead(kListColumns, CallHeads()),
      BoxRule(RuleKind::kMiddle, kListColumns),
  };
  static const std::string kBottom = BoxRule(RuleKind::kBottom, kListColumns);

  SetColours(screen, kWhite, kGrey);
  ClearScreen(screen);
  WriteLine(screen, "");
  for (const std::string& line : SessionCodesLegend()) WriteLine(screen, line);
  for (const std::string& line : kHead) WriteLine(screen, line);
  PlaceCursor(screen, screen.rows - 1, 1, screen.cursorVisible);
  WriteText(screen, kBottom);
  FillArea(screen, kListTop, 1, ListBottom(screen), 1, kBar);
  FillArea(screen, kListTop, kScreenColumns, ListBottom(screen), kScreenColumns, kBar);
  DrawHelpBar(screen);
}

// With a short list the column frame goes on below the last call line.
void DrawColumnFrames(Screen& screen) {
  SetColours(screen, kWhite, kGrey);
  for (int column : {13, 41, 53, 65, 74}) FillArea(screen, kListTop, column, ListBottom(screen), column, kBar);
}

std::string LowerAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// A search's find: the call, and the line outside the calls that holds the text when that is where it is.
struct Found {
  int call = 0;  ///< 0: none
  std::string outside;
};

// The first call after `from` (going round past the last) one of whose lines
// holds the text, as bytes, ASCII letters in either case; 0 when none does.
// The dial lines and the failure lines between the calls are searched too:
// such a line goes with the call after it (the call its dial led to, or the
// next one), and those after the last call with the last call. The calls'
// lines stand in the window file in log order: it is read forward from the
// first call after `from`, and once more for the calls up to it.
Found FindCall(const WindowModel& model, int from, const std::string& text) {
  const std::string lowered = LowerAscii(text);
  const int count = static_cast<int>(model.calls.size());
  const std::vector<std::uint64_t>& dialLines = model.failed.dialLines;
  std::string line;
  auto holds = [&](const std::string& candidate) { return LowerAscii(candidate).find(lowered) != std::string::npos; };
  // The dial lines from `begin` up to `end` (byte offsets), read where they stand.
  auto dialLineHolding = [&](TextReader& file, std::uint64_t begin, std::uint64_t end) -> std::optional<std::string> {
    for (auto at = std::lower_bound(dialLines.begin(), dialLines.end(), begin); at != dialLines.end() && *at < end;
         ++at) {
      file.Seek(*at);
      if (file.ReadLine(line) && holds(line)) return line;
    }
    return std::nullopt;
  };
  for (auto [first, last] : {std::pair{from + 1, count}, std::pair{1, from}}) {
    if (first > last) continue;
    TextReader file(model.windowFile);
    for (int call = first; call <= last; ++call) {
      const LineRange range = model.calls[static_cast<std::size_t>(call) - 1].Lines();
      const Call* before = call > 1 ? &model.calls[static_cast<std::size_t>(call) - 2] : nullptr;
      if (auto outside = dialLineHolding(file, before ? before->offset + before->length : 0, range.offset))
        return {call, *outside};
      if (file.Offset() > range.offset || call == first) file.Seek(range.offset);
      while (file.Offset() < range.offset && file.ReadLine(line)) {
      }
      while (file.Offset() < range.offset + range.length && file.ReadLine(line)) {
        if (holds(line)) return {call, {}};
      }
      if (call == count) {
        if (auto outside = dialLineHolding(file, range.offset + range.length, ~std::uint64_t{0}))
          return {call, *outside};
      }
    }
  }
  return {};
}

void DrawListStatus(Screen& screen, const WindowModel& model, const BrowserFrame& frame, const BrowserState& state,
                    int count) {
  if (state.prompting) {
    DrawBannerRowText(screen, "Find: " + state.typed, true);
  } else if (!state.message.empty()) {
    DrawBannerRowText(screen, state.message, false);
  } else if (count == 0) {
    DrawBannerBar(screen, frame, "", "");
  } else {
    const int call = state.position.currentItem;
    DrawBannerBar(screen, frame, std::string(model.Text(model.calls[static_cast<std::size_t>(call) - 1].startDay)),
                  "call " + std::to_string(call) + " of " + std::to_string(count));
  }
}

// A key typed into the open search prompt: text, Backspace, Enter (search) or Esc (give up).
// Returns the text to search for once Enter is typed on a text that is not empty.
std::string TakePromptKey(BrowserState& state, Key key) {
  if (key == kEscKey) {
    state.prompting = false;
  } else if (key == CharacterKey(kEnterKey)) {
    state.prompting = false;
    return state.typed;
  } else if (!key.extended && (key.code == 8 || key.code == 127)) {
    if (!state.typed.empty()) state.typed.pop_back();
  } else if (!key.extended && key.code >= 32 && state.typed.size() < kScreenColumns - 10) {
    state.typed += static_cast<char>(key.code);
  }
  return "";
}

// Lets the operator choose a call; returns it, 0 for Esc, or kNewSize.
int ChooseCall(Screen& screen, const WindowModel& model, const BrowserFrame& frame, const TextList& callLines,
               BrowserState& state) {
  const int count = static_cast<int>(callLines.size()) - 1;
  const ListWindow window = CallWindow(screen);
  const bool longList = count > window.bottom - window.top + 1;
  LongListPosition& position = state.position;
  DrawListScreen(screen);
  if (longList) {
    ShowInLongList(screen, callLines, window, position, position.currentItem);
  } else {
    DrawColumnFrames(screen);
    position.currentItem = std::clamp(position.currentItem, 1, std::max(count, 1));
    position.currentRow = position.currentItem;
    for (int i = 1; i <= count; ++i) DrawShortListItem(screen, callLines, window, i, i == position.currentItem);
  }
  auto moveTo = [&](int call) {
    if (longList) {
      ShowInLongList(screen, callLines, window, position, call);
      return;
    }
    DrawShortListItem(screen, callLines, window, position.currentItem, false);
    position.currentItem = position.currentRow = call;
    DrawShortListItem(screen, callLines, window, call, true);
  };
  for (;;) {
    DrawListStatus(screen, model, frame, state, count);
    state.message.clear();
    Key key = WaitForKey(screen);
    if (key == kResizeKey) return kNewSize;
    if (state.prompting) {
      std::string text = TakePromptKey(state, key);
      if (text.empty() || count == 0) continue;
      state.searched = text;
      key = CharacterKey('n');
    }
    if (key == kEscKey) return 0;
    if (count == 0) continue;
    if (key == CharacterKey(kEnterKey)) return position.currentItem;
    if (key == CharacterKey('/')) {
      state.prompting = true;
      state.typed.clear();
    } else if (key == CharacterKey('n') && !state.searched.empty()) {
      const Found found = FindCall(model, position.currentItem, state.searched);
      if (found.call == 0) {
        state.message = "Not found: " + state.searched;
      } else {
        moveTo(found.call);
        // A line outside the calls is not among the call's lines: the bottom row shows it.
        if (!found.outside.empty()) state.message = found.outside;
      }
    } else if (longList) {
      if (key.extended) MoveInLongList(screen, callLines, window, position, key.code);
    } else {
      moveTo(MoveInShortList(position.currentItem, count, key));
    }
  }
}

// Shows the call's lines below the help bar until Esc (true) or a new size (false).
bool ViewCall(Screen& screen, const BrowserFrame& frame, const ViewedText& text, ViewerPosition& at) {
  const int bottom = screen.rows - 1;
  const int height = bottom - 1;
  DrawHelpBar(screen);
  SetColours(screen, kWhite, kGrey);
  DrawViewer(screen, 2, 1, bottom, kScreenColumns, text, at);
  for (;;) {
    int last = std::min(at.topLine + height - 1, text.lineCount);
    DrawBannerBar(screen, frame, "",
                  "lines " + std::to_string(std::min(at.topLine, last)) + "-" + std::to_string(last) + " of " +
                      std::to_string(text.lineCount));
    Key key = WaitForKey(screen);
    if (key == kResizeKey) return false;
    if (key == kEscKey) return true;
    if (key.extended && MoveInViewer(at, key.code, height, text.lineCount)) {
      SetColours(screen, kWhite, kGrey);
      DrawViewer(screen, 2, 1, bottom, kScreenColumns, text, at);
    }
  }
}

}  // namespace

TextList PrepareCallLines(const WindowModel& model) {
  TextList lines(1);
  lines.reserve(model.calls.size() + 1);
  for (const Call& call : model.calls) lines.push_back(CallLine(model, call));
  return lines;
}

void BrowseCalls(const WindowModel& model, const BrowserFrame& frame, Screen& screen, const TextList& callLines) {
  SetPaletteEntry(screen, kWhite, 63);
  SetPaletteEntry(screen, kGrey, 56);
  BrowserState state;
  for (;;) {
    SetScreenRows(screen, screen.display->Rows());
    int choice = ChooseCall(screen, model, frame, callLines, state);
    if (choice == kNewSize) continue;
    if (choice == 0) {
      SetColours(screen, 7, 0);
      ClearScreen(screen);
      return;
    }
    ViewedText text(ReadCallLines(model, model.calls[static_cast<std::size_t>(choice) - 1], CallLineForm::kAsLogged));
    ViewerPosition at;
    while (!ViewCall(screen, frame, text, at)) SetScreenRows(screen, screen.display->Rows());
  }
}

int RunCallBrowser(const WindowModel& model, const BrowserFrame& frame, Display* display) {
  // Earlier versions showed a call through a scratch file of their own, which
  // one that was killed left in TEMP: it is cleared away.
  RemoveFileIfPresent(frame.staleViewFile);
  if (display == nullptr) {
    ConsoleLine("The call browser needs a terminal; the run goes on without it.");
    return 0;
  }
  TextList callLines = PrepareCallLines(model);
  int signalNumber = 0;
  try {
    Screen screen;
    screen.display = display;
    BrowseCalls(model, frame, screen, callLines);
  } catch (const DisplayClosed& closed) {
    signalNumber = closed.signalNumber;
  }
  return signalNumber;
}

}  // namespace quilo
