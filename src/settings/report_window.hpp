#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/dates.hpp"
#include "text/split.hpp"

namespace quilo {

/// The report window's days as day numbers (DaysFromCivil): `count` days from
/// `first` to `last`, the report day; a window of no days has `first` after `last`.
struct WindowDayNumbers {
  long long first = 1;
  long long last = 0;
  long long count = 0;
};

/// The report window that the command line's period words choose in place of
/// DAYS and the offset: the days from `first` to `last`, or, with --days N, `days`
/// days that end on the offset's day. Nothing given: DAYS and the offset as ever.
struct ReportPeriod {
  bool range = false;   ///< --from/--to, --month or --week: the days from first to last
  long long first = 0;  ///< day numbers (DaysFromCivil)
  long long last = 0;
  long long days = 0;   ///< --days N: N; 0 when not given
  std::string shown;    ///< the words as written ("--month 2026-02"), for the findings
  std::string refused;  ///< why the words are refused; empty when they are sound
};

/// The longest period that the command line may ask for: ten years.
inline constexpr long long kLongestPeriodDays = 3660;

/// Reads the period words (--from D [--to D], --days N, --month [YYYY-MM|last],
/// --week [last]), each switch followed by its value (empty for none), for `today`:
/// this month and this week end today, a week begins on a Monday.
ReportPeriod ReadPeriod(const std::vector<std::string>& words, const CivilDate& today);

/// What the configuration, the command line and today settle for one run: the
/// settings, the report window and the names of the output files.
struct RunSettings {
  Settings settings;
  ConfigurationFile configuration;  ///< the file the settings were read from
  std::string dayOffset;
  std::string viewSwitch;  ///< "ON" when the command line asks for the browser
  CivilDate today;
  CivilDate endDay;
  std::string reportDay;             ///< "dd mmm" of endDay, in every report's title
  std::string dateTag;               ///< "yyyymmdd" of endDay, naming dated files
  TextList reportWindow{1};          ///< day stamps, newest first, slots 1..DAYS
  WindowDayNumbers days;             ///< the window's days, as numbers
  LogLanguage language;              ///< the log's language, as LANGUAGE gives it
  ByReport<std::string> reportName;  ///< report N's file, by number (a report switched off: its digit)
  std::string pageName;              ///< the web page's file; empty: none
  ReportPeriod period;               ///< the period that the command line asks for, if any
};

/// The settings of a run: the configuration read, then the command line, the window and the output names.
RunSettings SettleRun(const Settings& settings, std::string_view commandTail, const CivilDate& today,
                      const ReportPeriod& period = {});

/// The name of a scratch file: the TEMP directory followed by the file's own name.
std::string ScratchName(const RunSettings& run, std::string_view name);

/// True when the browser is asked for: by /V, or by VIEWER ON in any letter case.
bool BrowserWanted(const RunSettings& run);

/// Reads the command tail (the program's arguments joined by single blanks) into
/// dayOffset and viewSwitch.
void ReadCommandLine(RunSettings& run, std::string_view commandTail);

/// Sets today, endDay, reportDay, dateTag, reportWindow and days from dayOffset
/// and DAYS, or from the period when the command line gives one.
void ComputeReportWindow(RunSettings& run, const CivilDate& today);

/// Names the files of the reports and of the web page, for the window's date tag.
void CompleteOutputNames(RunSettings& run);

}  // namespace quilo
