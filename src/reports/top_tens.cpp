/*
 * Ranks the links four ways and writes each ranking as its own boxed table of at most ten rows.
 * RankedLinks first turns the totals into the figures to rank by, TopTenRankings sorts that one
 * list again for each figure and copies its head, and WriteBlock prints each copy through the
 * columns of TopTenColumns. The order of the four sorts matters, because each settles its ties by
 * the one before.
 */
#include "reports/top_tens.hpp"

#include <algorithm>
#include <vector>

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

using Ranked = RankedLink;

const BoxTable& TextTable() {
  static const BoxTable kTable = TextTableOf(TopTenColumns());
  return kTable;
}

// The links' figures, each as the link's row of the summary shows it: the
// address as its cell holds it, the CPS as its text reads.
std::vector<Ranked> RankedLinks(const WindowModel& model) {
  std::vector<Ranked> ranked;
  ranked.reserve(model.links.size());
  std::string addressCell(22, ' ');
  for (const Link& link : model.links) {
    const LinkTotals& totals = link.totals;
    // The same carry-over as in the summary: a link without sessions takes the address of the
    // nearest earlier link that had some, or blanks before any had.
    if (totals.sessions > 0) addressCell = FitColumn(link.address, 22);
    std::string rate;
    // The rate is written to its four-character field and read back, so links rank by the figure
    // shown and not by the exact cps.
    AppendField(rate, {FieldKind::kRate, 4}, totals.cps);
    // ranked.size() is taken before the link is added, so it equals the link's index in
    // model.links.
    ranked.push_back({std::string(TrimBlanks(addressCell)), ReadBackInteger(totals.bytesIn),
                      ReadBackInteger(totals.bytesOut), ReadBackInteger(totals.OnlineSeconds()), ReadInteger(rate),
                      ranked.size()});
  }
  return ranked;
}

// Orders the links by the figure, largest first. Links with equal figures
// keep the order that the ranking before left, so ties stand as they stood there.
void RankBy(std::vector<Ranked>& links, long long Ranked::*figure) {
  std::stable_sort(links.begin(), links.end(),
                   [figure](const Ranked& a, const Ranked& b) { return a.*figure > b.*figure; });
}

// The ten first of the ranking.
std::vector<Ranked> TenOf(const std::vector<Ranked>& links) {
  return {links.begin(), links.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(10, links.size()))};
}

void WriteBlock(TextWriter& report, const std::vector<Ranked>& links, std::string_view caption) {
  report.WriteLine(caption);
  static const std::vector<std::string_view> kHeads = TextHeadsOf(TopTenColumns());
  report.WriteLine(BoxRule(RuleKind::kTop, TextTable()));
  report.WriteLine(BoxHead(TextTable(), kHeads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, TextTable()));
  std::string row;
  std::vector<CellValue> values;
  for (std::size_t i = 0; i < std::min<std::size_t>(10, links.size()); ++i) {
    const Ranked& link = links[i];
    values.clear();
    for (const TopTenColumn& column : TopTenColumns()) {
      if (column.figure == nullptr) {
        values.emplace_back(link.address);
      } else {
        values.emplace_back(link.*column.figure);
      }
    }
    BoxRow(row, TextTable(), values);
    report.WriteLine(row);
  }
  report.WriteLine(BoxRule(RuleKind::kBottom, TextTable()));
  report.WriteLine("");
}

}  // namespace

// Each column has one field that takes a value, padded by kBlank fields, so WriteBlock adds one
// value per column.
std::span<const TopTenColumn> TopTenColumns() {
  static const TopTenColumn kColumns[] = {
      {{{FieldKind::kBlank, 1}, {FieldKind::kText, 22}}, " Address", &PageWords::address},
      {{{FieldKind::kBlank, 1}, {FieldKind::kClock, 8}, {FieldKind::kBlank, 1}},
       " On-line",
       &PageWords::online,
       &RankedLink::onlineSeconds,
       FieldKind::kClock},
      {{{FieldKind::kBlank, 1}, {FieldKind::kBytes, 15}, {FieldKind::kBlank, 1}},
       " In",
       &PageWords::bytesIn,
       &RankedLink::bytesIn,
       FieldKind::kBytes},
      {{{FieldKind::kBlank, 1}, {FieldKind::kBytes, 15}, {FieldKind::kBlank, 1}},
       " Out",
       &PageWords::bytesOut,
       &RankedLink::bytesOut,
       FieldKind::kBytes},
      // The rate as the summary's text reads it, so never above 9999.
      {{{FieldKind::kBlank, 1}, {FieldKind::kCount, 4}, {FieldKind::kBlank, 1}},
       " CPS",
       &PageWords::cps,
       &RankedLink::cps,
       FieldKind::kRate},
  };
  return kColumns;
}

std::array<std::vector<RankedLink>, 4> TopTenRankings(const WindowModel& model) {
  std::vector<Ranked> links = RankedLinks(model);
  std::array<std::vector<RankedLink>, 4> rankings;
  long long Ranked::*const kFigures[4] = {&Ranked::onlineSeconds, &Ranked::bytesIn, &Ranked::bytesOut, &Ranked::cps};
  for (std::size_t block = 0; block < 4; ++block) {
    // Sorting the whole list, not the last ten, lets a link outside one ranking enter the next.
    // Two links with equal bytesIn, one on line for 300 seconds and one for 200, stay in that
    // order; equal cps falls back to bytesOut, then bytesIn, then on-line time, then model order.
    RankBy(links, kFigures[block]);
    rankings[block] = TenOf(links);
  }
  return rankings;
}

void WriteTopTensReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  const std::array<std::vector<RankedLink>, 4> rankings = TopTenRankings(model);
  WriteBlock(report, rankings[0], "TopTen On-Line");
  WriteBlock(report, rankings[1], "TopTen In");
  WriteBlock(report, rankings[2], "TopTen Out");
  WriteBlock(report, rankings[3], "TopTen CPS");
  // WriteBlock has already left an empty line after the last table, so the banner is written here
  // without CloseReport, which would add a second one.
  report.WriteLine(frame.banner);
  report.Close();
}

}  // namespace quilo
