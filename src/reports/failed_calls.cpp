/*
 * Writes the failed calls as a boxed text report: the title, a legend line for each of the seven
 * counts, one row per row of the model and the totals under a rule. The counts come ready from the
 * model and are not added up here. Their order has to be the same in the legend, the head and
 * TableRow.
 */
#include "reports/failed_calls.hpp"

#include "host/files.hpp"
#include "text/box_table.hpp"

namespace quilo {

namespace {

// The seven counts share one column of 7 x 4 = 28 characters, as wide as its head of seven
// letters.
const BoxTable kTable{{
    {{FieldKind::kCount, 4},
     {FieldKind::kCount, 4},
     {FieldKind::kCount, 4},
     {FieldKind::kCount, 4},
     {FieldKind::kCount, 4},
     {FieldKind::kCount, 4},
     {FieldKind::kCount, 4}},
    {{FieldKind::kText, 22}},
    {{FieldKind::kText, 6}},
    {{FieldKind::kText, 12}},
}};

std::string TableRow(const FailedCallCounts& counts, std::string_view address, std::string_view day,
                     std::string_view lastGood) {
  return BoxRow(kTable, {counts.dials, counts.busy, counts.noAnswer, counts.noCarrier, counts.noDialTone, counts.other,
                         counts.aborted, address, day, lastGood});
}

}  // namespace

void WriteFailedCallsReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static constexpr std::string_view kLegend[] = {
      "Dials", "Busy", "No answer", "No carrier", "No dial tone", "No reason written", "Aborted sessions"};
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  for (std::size_t k = 0; k < std::size(kLegend); ++k) {
    report.WriteLine(CountLegendLine(k, std::size(kLegend), kLegend[k]));
  }
  report.WriteLine(BoxRule(RuleKind::kTop, kTable));
  report.WriteLine(BoxHead(kTable, {"   D   B   N   C   T   O   A", "Address", "Day", "Last good"}));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  for (const FailedCallsRow& row : model.failed.rows) {
    report.WriteLine(TableRow(row.counts, row.address, row.day, row.lastGoodCall));
  }
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  // The totals belong to no link or day, so their three texts stay empty.
  report.WriteLine(TableRow(model.failed.totals, "", "", ""));
  report.WriteLine(BoxRule(RuleKind::kBottom, kTable));
  CloseReport(report, frame);
}

}  // namespace quilo
