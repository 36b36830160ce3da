#include "reports/layout.hpp"

void WriteReportTitle(TextWriter& report, std::string_view caption, const ReportFrame& frame) {
  report.WriteLine(std::string(caption) + frame.reportDay + ")");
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
