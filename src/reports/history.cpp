#include "reports/history.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

// A session that ended normally shows the middle dot of the DOS font, an
// aborted one the character that the DOS screen draws as a right-pointing triangle.
constexpr char kSuccessMark = static_cast<char>(250);
constexpr char kAbortedMark = static_cast<char>(16);

char ProtocolLetter(std::string_view protocol) {
  if (protocol == "Hydra" || protocol == "xHydra") return 'h';
  if (protocol == "ZedZap") return 'Z';
  if (protocol == "DirZap") return 'D';
  if (protocol == "ZModem") return 'z';
  return ' ';  // a protocol without a letter of its own keeps the column one character wide
}

char CallLetter(int direction) {
  if (direction == 1) return 'i';
  if (direction == 2) return 'o';
  return ' ';
}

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

std::string SessionCodes(const WindowModel& model, const Call& call) {
  return {call.protectedMark == 'p' ? ' ' : '!', CallLetter(call.direction), ProtocolLetter(model.Text(call.protocol)),
          call.aborted == 1 ? kAbortedMark : kSuccessMark};
}

const std::array<std::string, 4>& SessionCodesLegend() {
  static const std::array<std::string, 4> kLegend = {
      Cp866("             ┌──── Protected: \" \" - protected, \"!\" - Unprotected"),
      Cp866("             │┌─── Call: i - Incoming, o - Outgoing"),
      Cp866("             ││┌── Protocol: h - (x)Hydra, Z - ZedZap, D - DirZap, z - ZModem"),
      Cp866("             │││┌─ Session: ") + kSuccessMark + " - Success, " + kAbortedMark + " - Aborted ",
  };
  return kLegend;
}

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
