/*
 * Writes the call history as a boxed text table, one row per call in the model's order, below a
 * legend of the session codes. The column list gives the table its fields and heads, and the row
 * writer has to supply its values in the same order.
 */
#include "reports/history.hpp"

#include "analysis/call_cells.hpp"
#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/box_table.hpp"

namespace quilo {

std::span<const HistoryColumn> HistoryColumns() {
  // The heads are those of the call browser's list too.
  static const HistoryColumn kColumns[] = {
      {{{FieldKind::kText, 11}}, CallHeads()[0], {{&PageWords::date}, {&PageWords::time}}},
      {{{FieldKind::kText, 4}, {FieldKind::kBlank, 1}, {FieldKind::kText, 22}},
       CallHeads()[1],
       {{&PageWords::sessionCodes, CellLook::kCode}, {&PageWords::address, CellLook::kText, true}}},
      {{{FieldKind::kBytes, 11}}, CallHeads()[2], {{&PageWords::bytesIn, CellLook::kFigure}}},
      {{{FieldKind::kBytes, 11}}, CallHeads()[3], {{&PageWords::bytesOut, CellLook::kFigure}}},
      {{{FieldKind::kText, 8}}, CallHeads()[4], {{&PageWords::online, CellLook::kFigure}}},
      {{{FieldKind::kRate, 4}}, CallHeads()[5], {{&PageWords::cps, CellLook::kFigure}}},
  };
  return kColumns;
}

void WriteHistoryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  // Layout and heads are built once, on the first report, and kept for later ones.
  static const BoxTable kTable = TextTableOf(HistoryColumns());
  static const std::vector<std::string_view> kHeads = TextHeadsOf(HistoryColumns());

  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  for (const std::string& line : SessionCodesLegend()) report.WriteLine(line);
  report.WriteLine(BoxRule(RuleKind::kTop, kTable));
  report.WriteLine(BoxHead(kTable, kHeads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  // Six columns take seven values, because the second one holds both the session codes and the
  // address; the blank between them takes none.
  WriteRows(report, frame, model.calls.size(), [&model](std::size_t i, std::string& row) {
    const Call& call = model.calls[i];
    // Times that a call without its end line left short are filled out, so that the frame stays in line.
    BoxRow(row, kTable,
           {CallTimeSpan(model, call), SessionCodes(model, call), model.Text(call.address), call.bytesIn, call.bytesOut,
            CallOnlineText(model, call), call.cps});
  });
  report.WriteLine(BoxRule(RuleKind::kBottom, kTable));
  CloseReport(report, frame);
}

}  // namespace quilo
