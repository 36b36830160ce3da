#include "reports/history.hpp"

#include "analysis/call_codes.hpp"
#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

// The row of a call, put together in `row`; it runs for every call of the window.
void HistoryRow(const WindowModel& model, const Call& call, std::string& row) {
  static const std::string kBar = Cp866("│");
  row.clear();
  row += kBar;
  std::size_t times = row.size();
  row.append(Mid(model.Text(call.startTime), 1, 5));
  row += '-';
  row.append(Mid(model.Text(call.endTime), 1, 5));
  // Times that a call without its end line left short are filled out, so that the frame stays in line.
  if (row.size() - times < 11) row.append(11 - (row.size() - times), ' ');
  row += kBar;
  row += SessionCodes(model, call);
  row += ' ';
  AppendColumn(row, model.Text(call.address), 22);
  row += kBar;
  AppendPicture(row, call.bytesIn, "###,###,###");
  row += kBar;
  AppendPicture(row, call.bytesOut, "###,###,###");
  row += kBar;
  // The sixth character of the on-line time always becomes a colon.
  std::string_view onlineTime = model.Text(call.onlineTime);
  std::size_t online = row.size();
  row.append(Mid(onlineTime, 1, 5));
  row += ':';
  row.append(Mid(onlineTime, 7, 2));
  if (row.size() - online < 8) row.append(8 - (row.size() - online), ' ');
  row += kBar;
  row += RateCell(call.cps);
  row += kBar;
}

}  // namespace

void WriteHistoryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const std::string kTop =
      Cp866("┌───────────┬───────────────────────────┬───────────┬───────────┬────────┬────┐");
  static const std::string kHead =
      Cp866("│Time       │     Address               │ In        │ Out       │On-line │CPS │");
  static const std::string kSeparator =
      Cp866("├───────────┼───────────────────────────┼───────────┼───────────┼────────┼────┤");
  static const std::string kBottom =
      Cp866("└───────────┴───────────────────────────┴───────────┴───────────┴────────┴────┘");

  TextWriter report(file);
  WriteReportTitle(report, "> Inbound/Outbound history (", frame);
  for (const std::string& line : SessionCodesLegend()) report.WriteLine(line);
  report.WriteLine(kTop);
  report.WriteLine(kHead);
  report.WriteLine(kSeparator);
  std::string row;
  for (const Call& call : model.calls) {
    HistoryRow(model, call, row);
    report.WriteLine(row);
  }
  report.WriteLine(kBottom);
  CloseReport(report, frame);
}
