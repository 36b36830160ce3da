#include "reports/history.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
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

std::string HistoryRow(const WindowModel& model, const Call& call) {
  static const std::string kBar = Cp866("│");
  std::string times =
      std::string(Mid(model.Text(call.startTime), 1, 5)) + "-" + std::string(Mid(model.Text(call.endTime), 1, 5));
  // The sixth character of the on-line time always becomes a colon.
  std::string_view onlineTime = model.Text(call.onlineTime);
  std::string online = std::string(Mid(onlineTime, 1, 5)) + ":" + std::string(Mid(onlineTime, 7, 2));
  // Times that a call without its end line left short are filled out, so that the frame stays in line.
  return kBar + PadRight(times, 11) + kBar + SessionCodes(model, call) + " " + FitColumn(model.Text(call.address), 22) +
         kBar + BytesCell(call.bytesIn) + kBar + BytesCell(call.bytesOut) + kBar + PadRight(online, 8) + kBar +
         RateCell(call.cps) + kBar;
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
  for (const Call& call : model.calls) report.WriteLine(HistoryRow(model, call));
  report.WriteLine(kBottom);
  CloseReport(report, frame);
}
