#include "settings/report_window.hpp"

#include <algorithm>

#include "settings/settings.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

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

  const long long days = run.settings.days.value;
  run.days = WindowDayNumbers{endNumber - days + 1, endNumber, days};
  run.reportWindow.assign(1, std::string());
  for (long long i = 1; i <= days; ++i) run.reportWindow.push_back(FormatDayStamp(CivilFromDays(endNumber - i + 1)));
}

void CompleteOutputNames(RunSettings& run) {
  using Kind = OutputName::Kind;
  for (const ReportKey& report : kReportKeys) {
    const auto number = static_cast<std::size_t>(report.number);
    const OutputName& output = run.settings.outStat[number].value;
    const std::string digit = std::to_string(report.number);
    std::string& name = run.reportName[number];
    switch (output.kind) {
      case Kind::kDefault: name = "quilo" + digit + ".out"; break;
      case Kind::kDated: name = run.dateTag + ".ou" + digit; break;
      case Kind::kOff: name = digit; break;
      case Kind::kNamed: name = output.name; break;
    }
  }
  // The web page has no default name: without one there is no page. OFF says the same.
  const OutputName& page = run.settings.htmlStat.value;
  run.pageName = page.kind == Kind::kDated ? run.dateTag + ".htm" : page.kind == Kind::kNamed ? page.name : "";
}

RunSettings SettleRun(const Settings& settings, std::string_view commandTail, const CivilDate& today) {
  RunSettings run;
  run.settings = settings;
  run.language = LogLanguageOf(settings.language.value);
  ReadCommandLine(run, commandTail);
  ComputeReportWindow(run, today);
  CompleteOutputNames(run);
  return run;
}

std::string ScratchName(const RunSettings& run, std::string_view name) {
  return run.settings.temp.value + std::string(name);
}

bool BrowserWanted(const RunSettings& run) { return run.viewSwitch == "ON" || run.settings.viewer.value; }

}  // namespace quilo
