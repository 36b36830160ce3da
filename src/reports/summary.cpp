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

const BoxTable kTable{{
    {{FieldKind::kCount, 4}, {FieldKind::kCount, 4}, {FieldKind::kCount, 4}, {FieldKind::kCount, 4}},
    {{FieldKind::kText, 22}},
    {{FieldKind::kBytes, 11}},
    {{FieldKind::kBytes, 11}},
    {{FieldKind::kClock, 8}},
    {{FieldKind::kRate, 4}},
}};

std::string TableRow(const LinkTotals& totals, long long cps, std::string_view addressCell) {
  return BoxRow(kTable, {totals.calls, totals.outgoing, totals.incoming, totals.aborted, addressCell, totals.bytesIn,
                         totals.bytesOut, totals.OnlineSeconds(), cps});
}

}  // namespace

void WriteSummaryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  // The table body comes first: the legend above it shows the grand totals.
  std::vector<std::string> body;
  body.reserve(model.links.size());
  std::string addressCell(22, ' ');  // shows the address of the link's own calls
  for (const Link& link : model.links) {
    if (link.totals.sessions > 0) addressCell = FitColumn(link.address, 22);
    body.push_back(TableRow(link.totals, link.totals.cps, addressCell));
  }
  const LinkTotals grand = GrandTotals(model.links);

  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  report.WriteLine(CountLegendLine(0, 4, "Outgoing calls"));
  report.WriteLine(CountLegendLine(1, 4, "Outgoing sessions: ") + FormatClock(grand.outgoingSeconds));
  report.WriteLine(CountLegendLine(2, 4, "Incoming sessions: ") + FormatClock(grand.incomingSeconds));
  report.WriteLine(CountLegendLine(3, 4, "Aborted sessions"));
  report.WriteLine(BoxRule(RuleKind::kTop, kTable));
  report.WriteLine(BoxHead(kTable, {"   C   O   I   A", "Address", " In", " Out", "On-line", "CPS"}));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  for (const std::string& line : body) report.WriteLine(line);
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  report.WriteLine(TableRow(grand, LinkCps(grand), ""));
  report.WriteLine(BoxRule(RuleKind::kBottom, kTable));
  CloseReport(report, frame);
}

}  // namespace quilo
