#include "analysis/call_cells.hpp"

#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace quilo {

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

}  // namespace

const std::vector<std::string_view>& CallHeads() {
  static const std::vector<std::string_view> kHeads = {"Time", "     Address", " In", " Out", "On-line", "CPS"};
  return kHeads;
}

std::string CallTimeSpan(const WindowModel& model, const Call& call) {
  std::string span(Mid(model.Text(call.startTime), 1, 5));
  span += '-';
  span += Mid(model.Text(call.endTime), 1, 5);
  return span;
}

std::string SessionCodes(const WindowModel& model, const Call& call) {
  return {call.isProtected ? ' ' : '!', CallLetter(call.direction),
          ProtocolLetter(model.Text(model.RemoteOf(call).protocol)), call.aborted == 1 ? kAbortedMark : kSuccessMark};
}

std::string CallOnlineText(const WindowModel& model, const Call& call) {
  std::string_view onlineTime = model.Text(call.onlineTime);
  std::string online(Mid(onlineTime, 1, 5));
  online += ':';
  online += Mid(onlineTime, 7, 2);
  return online;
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

}  // namespace quilo
