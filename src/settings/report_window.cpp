#include "settings/report_window.hpp"

#include <algorithm>

#include "host/host_error.hpp"
#include "settings/settings.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

// The report window's newest day stays inside the years 1..9999, where its
// "yyyymmdd" text keeps its eight digits.
constexpr CivilDate kFirstDay{1, 1, 1};
constexpr CivilDate kLastDay{9999, 12, 31};

}  // namespace

void ReadCommandLine(RunSettings& run, std::string_view commandTail) {
  std::string tail = UpperAscii(commandTail.substr(std::min(commandTail.size(), commandTail.find_first_not_of(' '))));
  TextList words(3);
  SplitText(tail, ' ', words);
  if (words[1] == "/V") {
    run.viewSwitch = "ON";
    run.dayOffset = words[2];
  } else if (words[2] == "/V") {
    run.viewSwitch = "ON";
    run.dayOffset = words[1];
  } else {
    run.viewSwitch.clear();
    run.dayOffset = words[1];
  }
}

void ComputeReportWindow(RunSettings& run, const CivilDate& today) {
  run.today = today;
  long long todayNumber = DaysFromCivil(today);
  long long offset = ReadInteger(run.dayOffset);
  offset = std::clamp(offset, todayNumber - DaysFromCivil(kLastDay), todayNumber - DaysFromCivil(kFirstDay));
  long long endNumber = todayNumber - offset;
  run.endDay = CivilFromDays(endNumber);
  run.reportDay = FormatDayStamp(run.endDay);
  run.dateTag = FormatDateTag(run.endDay);

  long long days = std::clamp(ReadInteger(run.settings.slot[kDays]), 0LL, kMostWindowDays);
  run.reportWindow.assign(1, std::string());
  for (long long i = 1; i <= days; ++i) run.reportWindow.push_back(FormatDayStamp(CivilFromDays(endNumber - i + 1)));
}

void CompleteOutputNames(RunSettings& run) {
  std::string& temp = run.settings.slot[kTemp];
  if (temp.size() > 1 && temp.back() != '\\') temp += '\\';
  // Every scratch name uses the same TEMP text, trimmed of blanks at both ends.
  temp = std::string(TrimBlanks(temp));

  for (int report = 1; report <= 7; ++report) {
    std::string& name = run.settings.slot[ReportSlot(report)];
    std::string upper = UpperAscii(name);
    if (name.empty()) {
      name = "quilo" + std::to_string(report) + ".out";
    } else if (upper == "DATE") {
      name = run.dateTag + ".ou" + std::to_string(report);
    } else if (upper == "OFF") {
      name = std::to_string(report);
    }
  }

  // The web page has no default name: without one there is no page. OFF says the same.
  std::string& page = run.settings.slot[kHtmlStat];
  if (UpperAscii(page) == "DATE") {
    page = run.dateTag + ".htm";
  } else if (UpperAscii(page) == "OFF") {
    page.clear();
  }

  // The host takes names as C strings, which a NUL byte would cut short to the
  // name of another file: such a name ends the run before any file is touched.
  for (int slot : {kLog, kTemp, kOutStat1, kOutStat2, kOutStat3, kOutStat4, kOutStat5, kOutStat6, kOutStat7,
                   kAllStat, kHtmlStat, kArcFile, kArcPath}) {
    if (run.settings.slot[slot].find('\0') != std::string::npos) {
      throw HostError("Invalid file name in QUILO.CFG", KeywordOf(slot), "it holds a NUL byte");
    }
  }
}

RunSettings SettleRun(const Settings& configuration, std::string_view commandTail, const CivilDate& today) {
  RunSettings run;
  run.settings = configuration;
  ReadCommandLine(run, commandTail);
  ComputeReportWindow(run, today);
  CompleteOutputNames(run);
  return run;
}

std::string ScratchName(const RunSettings& run, std::string_view name) {
  return run.settings.slot[kTemp] + std::string(name);
}

bool ReportSwitchedOff(const Settings& settings, int report) {
  return UpperCaseText(settings.slot[ReportSlot(report)]) == std::to_string(report);
}

bool BrowserWanted(const RunSettings& run) {
  return run.viewSwitch == "ON" || UpperAscii(run.settings.slot[kViewer]) == "ON";
}

std::string HistoryStoreName(const Settings& settings) {
  std::string_view name = TrimBlanks(settings.slot[kHistory]);
  if (UpperAscii(name) == "OFF") return {};
  return std::string(name);
}
