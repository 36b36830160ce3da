#include "reports/files_list.hpp"

#include <charconv>
#include <vector>

#include "analysis/link_transfers.hpp"
#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/clock_text.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

enum Kind { kNetmail, kArcmail, kTics, kOther };

// The sums of one kind of mail over a link's transfers, both directions together.
struct MailSum {
  long long bytes = 0;
  long long seconds = 0;
};

// Where a listed line's size goes: the tally file of its kind and direction (by index
// into kTallySuffixes), and the listing's netmail, arcmail or tics sums, or its own row.
struct Sorting {
  int tally = 0;
  Kind listing = kOther;
};

bool IsDayCode(std::string_view code) {
  static const char* const kDays[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
  for (const char* day : kDays) {
    if (code == day) return true;
  }
  return false;
}

// ARCmail bundles carry the day of the week in their extension (MO0, FRI, SU9);
// netmail packets are .PKT and file-echo announcements .TIC.
Sorting SortTransfer(std::string_view nameField, bool received) {
  std::size_t dot = nameField.find('.');
  std::string extension(
      TrimBlanks(UpperCaseText(dot == std::string_view::npos ? nameField : nameField.substr(dot + 1))));
  std::string_view dayCode = std::string_view(extension).substr(0, 2);
  int side = received ? 0 : 1;
  if (IsDayCode(dayCode)) return {4 + side, kArcmail};
  if (extension == "PKT") return {side, kNetmail};
  return {2 + side, extension == "TIC" ? kTics : kOther};
}

std::string_view WithoutEnds(std::string_view text, std::size_t front, std::size_t back) {
  return text.size() >= front + back ? text.substr(front, text.size() - front - back) : std::string_view{};
}

// The size as the tally line holds it: the number as read, in plain decimal.
std::string TallyLine(double size) {
  char text[400];
  auto result = std::to_chars(text, text + sizeof text, size, std::chars_format::fixed);
  return std::string(text, result.ptr);
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Everything that carries over from one row to the next while the list is written.
struct ListState {
  std::string addressField;
  bool addressShown = false;
  bool separatorDue = false;
};

void WriteFileRow(TextWriter& report, ListState& list, const TextList& words, const std::string& time, char direction,
                  const std::string& nameField) {
  static const std::string kBar = Cp866("│");
  // An empty time still fills its column, so that the frame stays in line.
  report.WriteLine(kBar + " " + list.addressField + " " + kBar + " " + PadRight(time, 8) + " " + kBar + " " +
                   direction + " " + nameField + " " + kBar + " " + BytesCell(ReadInteger(words[7])) + " " + kBar +
                   RateText(words[10]) + kBar);
  list.addressShown = true;
  list.separatorDue = true;
  list.addressField = Blanks(22);
}

void WriteSummaryRow(TextWriter& report, ListState& list, const std::string& kindCell, MailSum sum) {
  static const std::string kBar = Cp866("│");
  if (sum.seconds == 0) sum.seconds = 1;
  if (list.addressShown) list.addressField = Blanks(22);
  report.WriteLine(kBar + " " + list.addressField + " " + kBar + " " + FormatClock(sum.seconds) + kindCell +
                   BytesCell(sum.bytes) + " " + kBar + RateText(std::to_string(sum.bytes / sum.seconds)) + kBar);
  list.addressShown = true;
  list.separatorDue = true;
}

}  // namespace

std::string TallyName(const RunState& run, int link, const char* suffix) {
  return ScratchName(run, std::to_string(link) + suffix);
}

std::string WidenTransferTime(std::string_view time) {
  static const std::string kZero = "00:00:00";
  if (time.empty() || time.size() >= kZero.size()) return std::string(time);
  return kZero.substr(0, kZero.size() - time.size()) + std::string(time);
}

void WriteFilesReport(RunState& run) {
  static const std::string kTop =
      Cp866("┌────────────────────────┬──────────┬──────────────────────┬─────────────┬────┐");
  static const std::string kHead =
      Cp866("│ Address                │ Time     │ Name                 │ Size        │CPS │");
  static const std::string kSeparator =
      Cp866("├────────────────────────┼──────────┼──────────────────────┼─────────────┼────┤");
  static const std::string kBottom =
      Cp866("└────────────────────────┴──────────┴──────────────────────┴─────────────┴────┘");
  static const std::string kKindCells[3] = {
      Cp866(" │   netmail            │ "),
      Cp866(" │   arcmail            │ "),
      Cp866(" │   tics               │ "),
  };

  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    for (const char* suffix : kTallySuffixes) TextWriter(TallyName(run, k, suffix)).Close();
  }

  TextWriter report(ReportName(run, 4));
  WriteReportTitle(report, "> Transfered files list (", run);
  report.WriteLine(kTop);
  report.WriteLine(kHead);
  report.WriteLine(kSeparator);

  const std::string& recv = run.vocabulary.word[kRecv];
  ListState list;
  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    list.addressField = FitColumn(run.linkList[k], 22);
    MailSum sums[3];
    std::string transferLog = LinkFileName(run, k);
    if (FileExists(transferLog)) {
      if (list.separatorDue) {
        report.WriteLine(kSeparator);
        list.separatorDue = false;
      }
      std::vector<std::string> tallies[6];
      TextReader transfers(transferLog);
      std::string line;
      TextList& words = run.wordList;
      while (transfers.ReadLine(line)) {
        SplitText(line, ' ', words);
        if (words[8] != "OK:") continue;
        std::string time = WidenTransferTime(TrimBlanks(WithoutEnds(words[9], 0, 1)));
        std::string nameField = FitColumn(UpperCaseText(WithoutEnds(words[6], 1, 1)), 18);
        bool received = words[5] == recv;
        Sorting sorting = SortTransfer(nameField, received);
        tallies[sorting.tally].push_back(TallyLine(ReadNumber(words[7])));
        if (sorting.listing == kOther) {
          WriteFileRow(report, list, words, time, received ? 'i' : 'o', nameField);
        } else {
          sums[sorting.listing].bytes = HeldSum(sums[sorting.listing].bytes, ReadInteger(words[7]));
          sums[sorting.listing].seconds += ParseClock(time);
        }
      }
      for (int t = 0; t < 6; ++t) {
        if (tallies[t].empty()) continue;
        TextWriter tally(TallyName(run, k, kTallySuffixes[t]), TextWriter::Mode::kAppend);
        for (const std::string& size : tallies[t]) tally.WriteLine(size);
        tally.Close();
      }
    }
    for (int kind : {kNetmail, kArcmail, kTics}) {
      if (sums[kind].bytes > 0) WriteSummaryRow(report, list, kKindCells[kind], sums[kind]);
    }
    list.addressShown = false;
  }
  report.WriteLine(kBottom);
  CloseReport(report, run);
}
