#include "reports/layout.hpp"

#include <algorithm>

#include "text/numbers.hpp"
#include "text/strings.hpp"

void WriteReportTitle(TextWriter& report, std::string_view caption, const ReportFrame& frame) {
  report.WriteLine(std::string(caption) + frame.reportDay + ")");
  report.WriteLine("");
}

void CloseReport(TextWriter& report, const ReportFrame& frame) {
  report.WriteLine("");
  report.WriteLine(frame.banner);
  report.Close();
}

std::string CountCell(long long count) { return FormatPicture(count, "####"); }

std::string BytesCell(long long bytes) { return FormatPicture(bytes, "###,###,###"); }

std::string RateCell(long long cps) { return PadRight(std::to_string(std::min(cps, 9999LL)).substr(0, 4), 4); }

std::string RateText(std::string_view text) { return PadRight(text.size() > 4 ? "9999" : text, 4); }

const Call& FirstCallOf(const WindowModel& model, const Link& link) {
  static const Call kNoCall;
  return link.firstCall < model.calls.size() ? model.calls[link.firstCall] : kNoCall;
}
