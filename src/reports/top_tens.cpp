#include "reports/top_tens.hpp"

#include <vector>

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/clock_text.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/sorts.hpp"
#include "text/strings.hpp"

namespace {

// The five parallel tables of the ranking; entry i of each describes the same link.
struct Rankings {
  TextList address{1};
  std::vector<long long> bytesIn{0};
  std::vector<long long> bytesOut{0};
  std::vector<long long> onlineSeconds{0};
  std::vector<long long> cps{0};
};

// The tables filled from the links' totals, each figure as the link's row
// shows it: the address as its cell holds it, the CPS as its text reads.
Rankings ReadRankings(const WindowModel& model) {
  Rankings tables;
  std::string addressCell(22, ' ');
  for (const Link& link : model.links) {
    const LinkTotals& totals = link.totals;
    if (totals.sessions > 0) addressCell = FitColumn(link.address, 22);
    tables.address.push_back(FitColumn(TrimBlanks(addressCell), 22));
    tables.bytesIn.push_back(ReadBackInteger(totals.bytesIn));
    tables.bytesOut.push_back(ReadBackInteger(totals.bytesOut));
    tables.onlineSeconds.push_back(ReadBackInteger(totals.OnlineSeconds()));
    tables.cps.push_back(ReadInteger(RateCell(totals.cps)));
  }
  return tables;
}

void WriteBlock(TextWriter& report, const Rankings& tables, std::string_view caption) {
  static const std::string kHead[] = {
      Cp866("┌───────────────────────┬──────────┬─────────────────┬─────────────────┬──────┐"),
      Cp866("│ Address               │ On-line  │ In              │ Out             │ CPS  │"),
      Cp866("├───────────────────────┼──────────┼─────────────────┼─────────────────┼──────┤"),
  };
  static const std::string kBottom =
      Cp866("└───────────────────────┴──────────┴─────────────────┴─────────────────┴──────┘");
  static const std::string kBar = Cp866("│");
  static const std::string kBarBlank = kBar + " ";
  static const std::string kBlankBarBlank = " " + kBarBlank;

  report.WriteLine(caption);
  for (const std::string& line : kHead) report.WriteLine(line);
  std::size_t rows = std::min<std::size_t>(10, tables.address.size() - 1);
  for (std::size_t i = 1; i <= rows; ++i) {
    report.WriteLine(kBarBlank + tables.address[i] + kBarBlank + FormatClock(tables.onlineSeconds[i]) + kBlankBarBlank +
                     FormatPicture(tables.bytesIn[i], "###,###,###,###") + kBlankBarBlank +
                     FormatPicture(tables.bytesOut[i], "###,###,###,###") + kBlankBarBlank + CountCell(tables.cps[i]) +
                     " " + kBar);
  }
  report.WriteLine(kBottom);
  report.WriteLine("");
}

}  // namespace

void WriteTopTensReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  TextWriter report(file);
  WriteReportTitle(report, "> TopTens (", frame);
  Rankings t = ReadRankings(model);
  // Every ranking starts from the order that the one before left, so that
  // links with equal figures stand in the order of the previous block.
  SortByCounter(t.address, t.onlineSeconds, t.bytesOut, t.bytesIn, t.cps);
  WriteBlock(report, t, "TopTen On-Line");
  SortByCounter(t.address, t.bytesIn, t.bytesOut, t.onlineSeconds, t.cps);
  WriteBlock(report, t, "TopTen In");
  SortByCounter(t.address, t.bytesOut, t.bytesIn, t.onlineSeconds, t.cps);
  WriteBlock(report, t, "TopTen Out");
  SortByCounter(t.address, t.cps, t.bytesOut, t.onlineSeconds, t.bytesIn);
  WriteBlock(report, t, "TopTen CPS");
  report.WriteLine(frame.banner);
  report.Close();
}
