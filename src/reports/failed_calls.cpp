#include "reports/failed_calls.hpp"

#include "host/files.hpp"
#include "text/box_table.hpp"
#include "text/cp866.hpp"

namespace quilo {

namespace {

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
  static const std::string kLegend[] = {
      Cp866("    ┌───────────────────────── Dials"),
      Cp866("    │   ┌───────────────────── Busy"),
      Cp866("    │   │   ┌───────────────── No answer"),
      Cp866("    │   │   │   ┌───────────── No carrier"),
      Cp866("    │   │   │   │   ┌───────── No dial tone"),
      Cp866("    │   │   │   │   │   ┌───── No reason written"),
      Cp866("    │   │   │   │   │   │   ┌─ Aborted sessions"),
  };
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  for (const std::string& line : kLegend) report.WriteLine(line);
  report.WriteLine(BoxRule(RuleKind::kTop, kTable));
  report.WriteLine(BoxHead(kTable, {"   D   B   N   C   T   O   A", "Address", "Day", "Last good"}));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  for (const FailedCallsRow& row : model.failed.rows) {
    report.WriteLine(TableRow(row.counts, row.address, row.day, row.lastGoodCall));
  }
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  report.WriteLine(TableRow(model.failed.totals, "", "", ""));
  report.WriteLine(BoxRule(RuleKind::kBottom, kTable));
  CloseReport(report, frame);
}

}  // namespace quilo
