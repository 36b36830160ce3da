#include "reports/history.hpp"

#include "analysis/call_cells.hpp"
#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/box_table.hpp"

namespace quilo {

void WriteHistoryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const BoxTable kTable{{
      {{FieldKind::kText, 11}},
      {{FieldKind::kText, 4}, {FieldKind::kBlank, 1}, {FieldKind::kText, 22}},
      {{FieldKind::kBytes, 11}},
      {{FieldKind::kBytes, 11}},
      {{FieldKind::kText, 8}},
      {{FieldKind::kRate, 4}},
  }};

  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  for (const std::string& line : SessionCodesLegend()) report.WriteLine(line);
  report.WriteLine(BoxRule(RuleKind::kTop, kTable));
  report.WriteLine(BoxHead(kTable, CallHeads()));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  // The row is put together in one text that every call of the window reuses.
  std::string row;
  for (const Call& call : model.calls) {
    // Times that a call without its end line left short are filled out, so that the frame stays in line.
    BoxRow(row, kTable,
           {CallTimeSpan(model, call), SessionCodes(model, call), model.Text(call.address), call.bytesIn, call.bytesOut,
            CallOnlineText(model, call), call.cps});
    report.WriteLine(row);
  }
  report.WriteLine(BoxRule(RuleKind::kBottom, kTable));
  CloseReport(report, frame);
}

}  // namespace quilo
