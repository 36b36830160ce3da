#pragma once

#include <string>
#include <string_view>

#include "settings/settings.hpp"
#include "text/dates.hpp"
#include "text/split.hpp"

/// The most days a report window holds: a longer one only repeats the same day stamps.
inline constexpr long long kMostWindowDays = 100000;

/// What the configuration, the command line and today settle for one run: the
/// settings with TEMP and the report names completed, and the report window.
struct RunSettings {
  Settings settings;
  std::string dayOffset;
  std::string viewSwitch;  ///< "ON" when the command line asks for the browser
  CivilDate today;
  CivilDate endDay;
  std::string reportDay;     ///< "dd mmm" of endDay, in every report's title
  std::string dateTag;       ///< "yyyymmdd" of endDay, naming dated files
  TextList reportWindow{1};  ///< day stamps, newest first, slots 1..DAYS
};

/// The settings of a run: the configuration read, then the command line, the window and the output names.
RunSettings SettleRun(const Settings& configuration, std::string_view commandTail, const CivilDate& today);

/// The name of a scratch file: the TEMP directory followed by the file's own name.
std::string ScratchName(const RunSettings& run, std::string_view name);

/// True when report N (1..7) is switched off: its name is its own digit (OFF becomes that digit).
bool ReportSwitchedOff(const Settings& settings, int report);

/// True when the browser is asked for: by /V, or by VIEWER ON in any letter case.
bool BrowserWanted(const RunSettings& run);

/// The history store that HISTORY names (blanks around it removed); empty when it is absent, empty or OFF.
std::string HistoryStoreName(const Settings& settings);

/// Reads the command tail (the program's arguments joined by single blanks) into
/// dayOffset and viewSwitch.
void ReadCommandLine(RunSettings& run, std::string_view commandTail);

/// Sets today, endDay, reportDay, dateTag and reportWindow from dayOffset and DAYS.
void ComputeReportWindow(RunSettings& run, const CivilDate& today);

/// Completes the TEMP directory and replaces the seven report names and the web page's by the files they name.
void CompleteOutputNames(RunSettings& run);
