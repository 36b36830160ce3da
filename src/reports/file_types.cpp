#include "reports/file_types.hpp"

#include "host/files.hpp"
#include "reports/files_list.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

// The report's columns: netmail, arcmail and other, each received then sent.
constexpr const char* kColumnSuffixes[6] = {".nei", ".neo", ".ari", ".aro", ".oti", ".oto"};
// The order in which the tallies are deleted once the report is written.
constexpr const char* kRemovalSuffixes[6] = {".nei", ".ari", ".oti", ".neo", ".aro", ".oto"};

// A byte sum in whole kilobytes, a half to the even neighbour.
std::string KilobyteCell(long long bytes, std::string_view picture) {
  return FormatPicture(RoundHalfEven(static_cast<double>(bytes) / 1024), picture);
}

std::string Cells(const long long (&sums)[6]) {
  static const std::string kBar = Cp866("│");
  std::string cells;
  for (int c = 0; c < 6; ++c) cells += KilobyteCell(sums[c], c == 0 ? "##,###" : "###,###") + " " + kBar;
  return cells;
}

// The sum of the sizes in a tally file, kept a whole number after each addition.
long long SumOfTally(const std::string& name) {
  TextReader tally(name);
  std::string line;
  long long sum = 0;
  while (tally.ReadLine(line)) sum = RoundHalfEven(static_cast<double>(sum) + ReadNumber(line));
  return sum;
}

}  // namespace

void WriteFileTypesReport(RunState& run) {
  static const std::string kHead[] = {
      Cp866("┌────────────────────────┬────────────────┬─────────────────┬─────────────────┐"),
      Cp866("│ Address                │  Netmail (kb)  │  Arcmail (kb)   │   Other (kb)    │"),
      Cp866("│                        │   in  │   out  │   in   │   out  │   in   │   out  │"),
      Cp866("├────────────────────────┼───────┼────────┼────────┼────────┼────────┼────────┤"),
  };
  static const std::string kBottom =
      Cp866("└────────────────────────┴───────┴────────┴────────┴────────┴────────┴────────┘");
  static const std::string kBar = Cp866("│");

  TextWriter report(ReportName(run, 3));
  WriteReportTitle(report, "> Transfered files types (", run);
  for (const std::string& line : kHead) report.WriteLine(line);
  long long totals[6] = {};
  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    long long sums[6] = {};
    for (int c = 0; c < 6; ++c) {
      sums[c] = SumOfTally(TallyName(run, k, kColumnSuffixes[c]));
      totals[c] += sums[c];
    }
    report.WriteLine(kBar + " " + FitColumn(run.linkList[k], 22) + " " + kBar + Cells(sums));
  }
  report.WriteLine(kHead[3]);
  report.WriteLine(kBar + std::string(24, ' ') + kBar + Cells(totals));
  report.WriteLine(kBottom);
  CloseReport(report, run);

  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    for (const char* suffix : kRemovalSuffixes) RemoveFile(TallyName(run, k, suffix));
  }
}
