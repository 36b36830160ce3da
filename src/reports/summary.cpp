/*
 * Builds the summary of link totals as a boxed text table, with one row per link, a grand total
 * row and a legend above. The column declarations drive the table: SummaryTextOrder picks them for
 * the box, the heads and the rows, and a column's figures function turns a LinkTotals into its
 * cells. WriteSummaryReport makes the rows and the grand totals first, then opens the file and
 * writes from top to bottom.
 */
#include "reports/summary.hpp"

#include <vector>

#include "analysis/link_list.hpp"
#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/box_table.hpp"
#include "text/clock_text.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

// cps is left out because rates do not add up; the total row gets its rate from LinkCps on the
// sums. With no links the result is a fresh LinkTotals.
LinkTotals GrandTotals(const std::vector<Link>& links) {
  LinkTotals sum;
  for (const Link& link : links) {
    sum.calls = HeldSum(sum.calls, link.totals.calls);
    sum.sessions = HeldSum(sum.sessions, link.totals.sessions);
    sum.outgoing = HeldSum(sum.outgoing, link.totals.outgoing);
    sum.incoming = HeldSum(sum.incoming, link.totals.incoming);
    sum.aborted = HeldSum(sum.aborted, link.totals.aborted);
    sum.bytesIn = HeldSum(sum.bytesIn, link.totals.bytesIn);
    sum.bytesOut = HeldSum(sum.bytesOut, link.totals.bytesOut);
    sum.incomingSeconds = HeldSum(sum.incomingSeconds, link.totals.incomingSeconds);
    sum.outgoingSeconds = HeldSum(sum.outgoingSeconds, link.totals.outgoingSeconds);
  }
  return sum;
}

namespace {

// The values index kColumns in SummaryColumns, so both must keep the same order.
enum SummaryColumnId : std::size_t { kCounts, kAddress, kBytesIn, kBytesOut, kOnline, kCps };

const BoxTable& TextTable() {
  static const BoxTable kTable = [] {
    BoxTable table;
    for (std::size_t column : SummaryTextOrder()) table.columns.push_back(SummaryColumns()[column].fields);
    return table;
  }();
  return kTable;
}

// Puts one value in the row for each field, not for each column: the counts add four, the address
// one and the other four columns one each, nine in all. cps comes in apart from the totals since
// the total row has a rate computed for it.
std::string TableRow(const LinkTotals& totals, long long cps, std::string_view addressCell) {
  std::vector<CellValue> values;
  for (std::size_t column : SummaryTextOrder()) {
    const SummaryColumn& declared = SummaryColumns()[column];
    if (declared.figures == nullptr) {
      values.emplace_back(addressCell);
    } else {
      for (long long figure : declared.figures(totals, cps)) values.emplace_back(figure);
    }
  }
  std::string line;
  BoxRow(line, TextTable(), values);
  return line;
}

}  // namespace

// Each figures function must return as many values as its column has fields, in field order, and
// pageHeads matches them too. The address column leaves figures null, which TableRow takes as the
// sign to use the address cell.
std::span<const SummaryColumn> SummaryColumns() {
  static const SummaryColumn kColumns[] = {
      {{{FieldKind::kCount, 4}, {FieldKind::kCount, 4}, {FieldKind::kCount, 4}, {FieldKind::kCount, 4}},
       "   C   O   I   A",
       {&PageWords::outgoingCalls, &PageWords::outgoingSessions, &PageWords::incomingSessions,
        &PageWords::abortedSessions},
       [](const LinkTotals& t, long long) {
         return std::vector<long long>{t.calls, t.outgoing, t.incoming, t.aborted};
       }},
      {{{FieldKind::kText, 22}}, "Address", {&PageWords::address}},
      {{{FieldKind::kBytes, 11}},
       " In",
       {&PageWords::bytesIn},
       [](const LinkTotals& t, long long) { return std::vector<long long>{t.bytesIn}; }},
      {{{FieldKind::kBytes, 11}},
       " Out",
       {&PageWords::bytesOut},
       [](const LinkTotals& t, long long) { return std::vector<long long>{t.bytesOut}; }},
      {{{FieldKind::kClock, 8}},
       "On-line",
       {&PageWords::online},
       [](const LinkTotals& t, long long) { return std::vector<long long>{t.OnlineSeconds()}; }},
      {{{FieldKind::kRate, 4}},
       "CPS",
       {&PageWords::cps},
       [](const LinkTotals&, long long cps) { return std::vector<long long>{cps}; }},
  };
  return kColumns;
}

std::span<const std::size_t> SummaryTextOrder() {
  static constexpr std::size_t kOrder[] = {kCounts, kAddress, kBytesIn, kBytesOut, kOnline, kCps};
  return kOrder;
}

std::span<const std::size_t> SummarySiteOrder() {
  static constexpr std::size_t kOrder[] = {kAddress, kCounts, kBytesIn, kBytesOut, kOnline, kCps};
  return kOrder;
}

void WriteSummaryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  // The table body comes first: the legend above it shows the grand totals.
  std::vector<std::string> body;
  body.reserve(model.links.size());
  std::string addressCell(22, ' ');  // shows the address of the link's own calls
  for (const Link& link : model.links) {
    // addressCell outlives each pass: a link without sessions repeats the cell of the last link
    // that had some, or 22 blanks if none came before.
    if (link.totals.sessions > 0) addressCell = FitColumn(link.address, 22);
    body.push_back(TableRow(link.totals, link.totals.cps, addressCell));
  }
  const LinkTotals grand = GrandTotals(model.links);

  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  // The first argument is the position of a count in the kCounts column: 0 calls, 1 outgoing, 2
  // incoming, 3 aborted.
  report.WriteLine(CountLegendLine(0, 4, "Outgoing calls"));
  report.WriteLine(CountLegendLine(1, 4, "Outgoing sessions: ") + FormatClock(grand.outgoingSeconds));
  report.WriteLine(CountLegendLine(2, 4, "Incoming sessions: ") + FormatClock(grand.incomingSeconds));
  report.WriteLine(CountLegendLine(3, 4, "Aborted sessions"));
  std::vector<std::string_view> heads;
  for (std::size_t column : SummaryTextOrder()) heads.push_back(SummaryColumns()[column].textHead);
  report.WriteLine(BoxRule(RuleKind::kTop, TextTable()));
  report.WriteLine(BoxHead(TextTable(), heads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, TextTable()));
  for (const std::string& line : body) report.WriteLine(line);
  report.WriteLine(BoxRule(RuleKind::kMiddle, TextTable()));
  report.WriteLine(TableRow(grand, LinkCps(grand), ""));
  report.WriteLine(BoxRule(RuleKind::kBottom, TextTable()));
  CloseReport(report, frame);
}

}  // namespace quilo
