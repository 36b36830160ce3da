#include "reports/file_types.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

// The report's columns: netmail, arcmail and other, each received then sent.
constexpr int kColumns[6] = {kNetmailIn, kNetmailOut, kArcmailIn, kArcmailOut, kOtherIn, kOtherOut};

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

}  // namespace

void WriteFileTypesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const std::string kHead[] = {
      Cp866("┌────────────────────────┬────────────────┬─────────────────┬─────────────────┐"),
      Cp866("│ Address                │  Netmail (kb)  │  Arcmail (kb)   │   Other (kb)    │"),
      Cp866("│                        │   in  │   out  │   in   │   out  │   in   │   out  │"),
      Cp866("├────────────────────────┼───────┼────────┼────────┼────────┼────────┼────────┤"),
  };
  static const std::string kBottom =
      Cp866("└────────────────────────┴───────┴────────┴────────┴────────┴────────┴────────┘");
  static const std::string kBar = Cp866("│");

  TextWriter report(file);
  WriteReportTitle(report, "> Transfered files types (", frame);
  for (const std::string& line : kHead) report.WriteLine(line);
  long long totals[6] = {};
  for (const Link& link : model.links) {
    long long sums[6] = {};
    for (int c = 0; c < 6; ++c) {
      sums[c] = link.transfers.tally[kColumns[c]];
      totals[c] = HeldSum(totals[c], sums[c]);
    }
    report.WriteLine(kBar + " " + FitColumn(link.address, 22) + " " + kBar + Cells(sums));
  }
  report.WriteLine(kHead[3]);
  report.WriteLine(kBar + std::string(24, ' ') + kBar + Cells(totals));
  report.WriteLine(kBottom);
  CloseReport(report, frame);
}
