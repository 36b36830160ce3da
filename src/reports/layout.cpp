#include "reports/layout.hpp"

namespace quilo {

void WriteReportTitle(TextWriter& report, const ReportFrame& frame) {
  report.WriteLine("> " + std::string(frame.caption) + " (" + frame.reportDay + ")");
  report.WriteLine("");
}

void CloseReport(TextWriter& report, const ReportFrame& frame) {
  report.WriteLine("");
  report.WriteLine(frame.banner);
  report.Close();
}

const Call& FirstCallOf(const WindowModel& model, const Link& link) {
  static const Call kNoCall;
  return link.firstCall < model.calls.size() ? model.calls[link.firstCall] : kNoCall;
}

void WriteFirstCallsReport(const WindowModel& model, const ReportFrame& frame, const std::string& file,
                           const BoxTable& table, const std::vector<std::string_view>& heads,
                           const std::vector<TextId Call::*>& texts) {
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  report.WriteLine(BoxRule(RuleKind::kTop, table));
  report.WriteLine(BoxHead(table, heads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, table));
  std::vector<CellValue> values;
  std::string row;
  for (const Link& link : model.links) {
    const Call& call = FirstCallOf(model, link);
    values.assign(1, model.Text(call.address));
    for (TextId Call::*text : texts) values.push_back(model.Text(call.*text));
    BoxRow(row, table, values);
    report.WriteLine(row);
  }
  report.WriteLine(BoxRule(RuleKind::kBottom, table));
  CloseReport(report, frame);
}

}  // namespace quilo
