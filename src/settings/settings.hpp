#pragma once

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "settings/report_keys.hpp"

namespace quilo {

/// A value of QUILO.CFG, the text it was read from and the line that set it
/// (0 when no line did and the value is the default).
template <typename T>
struct Setting {
  T value{};
  std::string text;  ///< the value as written, after the comma rule
  int line = 0;
};

/// The log's wording: exactly "ENG" is English, anything else Russian.
enum class Language { kRussian, kEnglish };

/// The archiver that ARC names (upper case, blanks trimmed); kUnknown for any other text.
enum class ArchiverKind { kUnknown, kRar, kArj, kHa, kZip };

/// Where a report (or the web page) goes.
struct OutputName {
  enum class Kind {
    kDefault,  ///< no name given: quiloN.out (the web page: none)
    kDated,    ///< DATE: yyyymmdd.ouN (the web page: yyyymmdd.htm)
    kOff,      ///< OFF, or a report's own digit: not written
    kNamed,    ///< the file name as written
  };
  Kind kind = Kind::kDefault;
  std::string name;  ///< for kNamed
};

/// Where the web site shows a report.
enum class SitePlace {
  kDefault,  ///< no HTMLREPORTS: the reports that are on and the failed calls, the long ones on pages of their own
  kNone,     ///< not on the site
  kIndex,    ///< on the index page (the call history and the files list: on a page of their own)
  kPage,     ///< on a page of its own that the index links to
};

/// HTMLREPORTS: by report number.
using SiteReports = ByReport<SitePlace>;

/// The reports' names when no line names them: the default name, or off for a report that is off unless named.
inline ByReport<Setting<OutputName>> OutStatsOfNoLine() {
  ByReport<Setting<OutputName>> names{};
  for (const ReportKey& report : kReportKeys) {
    if (!report.onWhenAbsent) names[static_cast<std::size_t>(report.number)].value.kind = OutputName::Kind::kOff;
  }
  return names;
}

/// QUILO.CFG read into the values the run uses, each with its line.
struct Settings {
  Setting<std::string> log;    ///< LOG: the mailer's log, as written
  Setting<std::string> temp;   ///< TEMP, completed: empty, or the prefix of every scratch name
  Setting<std::string> out;    ///< OUT: stored, read by nothing
  Setting<Language> language;  ///< LANGUAGE
  Setting<long long> cutLog;   ///< CUTLOG: the days that cutting keeps; 0 is off
  Setting<long long> arcLog;   ///< ARCLOG: the days that archiving leaves; 0 is off
  ByReport<Setting<OutputName>> outStat = OutStatsOfNoLine();  ///< OUTSTAT1..8 by report number (0 unused)
  Setting<std::string> allStat;                                ///< ALLSTAT: the joined report; empty means none
  Setting<std::string> arcFile;      ///< ARCFILE: the archive, handed to the archiver as written
  Setting<std::string> arcPath;      ///< ARCPATH: the archivers' directory, as written
  Setting<bool> viewer;              ///< VIEWER: ON in any case opens the browser
  Setting<ArchiverKind> arc;         ///< ARC
  Setting<long long> days;           ///< DAYS: the days of the report window, 0..kMostWindowDays
  Setting<OutputName> htmlStat;      ///< HTMLSTAT: the web page
  Setting<std::string> htmlTitle;    ///< HTMLTITLE: the site's title; empty: the LOG's name
  Setting<SiteReports> htmlReports;  ///< HTMLREPORTS: the reports on the site, and where
  Setting<std::string> history;      ///< HISTORY: the history store, blanks trimmed; empty (absent, empty, OFF): none
  Setting<double> arcTime;           ///< ARCTIME: the minutes the archiver may take; 0: kArchiverMinutes
  Setting<long long> threads;        ///< THREADS: the threads that analyse the window; 0: one for each core
};

/// The minutes the archiver may take when ARCTIME does not give a positive number.
inline constexpr double kArchiverMinutes = 30;

/// The most threads that THREADS gives the analysis.
inline constexpr long long kMostThreads = 64;

/// The most days a report window holds: a longer one only repeats the same day stamps.
inline constexpr long long kMostWindowDays = 100000;

/// What reading QUILO.CFG found wrong with one line.
struct Finding {
  enum class Kind {
    kWarning,  ///< the run goes on as the line reads
    kRefusal,  ///< the run stops before it touches anything
  };
  Kind kind = Kind::kWarning;
  int line = 0;
  std::string text;  ///< the reason, CP866
};

/// The name of the file of settings that a run reads when the command line names none.
inline constexpr std::string_view kConfigurationName = "QUILO.CFG";

/// The file of settings that a run reads, and how its findings name it.
struct ConfigurationFile {
  std::string name{kConfigurationName};   ///< the name it is read by, in the run's directory
  std::string shown{kConfigurationName};  ///< the name findings give it: as the command line wrote it
};

/// The finding as printed: "QUILO.CFG:LINE: text", or "QUILO.CFG: text" for a
/// default that no line sets; `file` names the file of settings.
std::string FindingLine(const Finding& finding, std::string_view file = kConfigurationName);

/// True when one of the findings refuses the run.
bool HasRefusal(const std::vector<Finding>& findings);

/// A QUILO.CFG that the run cannot go on with: its message names the file, the line and the reason.
class SettingsError : public std::runtime_error {
 public:
  explicit SettingsError(const std::string& message) : std::runtime_error(message) {}
};

/// The next line of the configuration (without its line end); false at its end.
using LineSource = std::function<bool(std::string_view& line)>;

/// The settings and what was found wrong on the way.
struct ReadSettings {
  Settings settings;
  std::vector<Finding> findings;
};

/// Reads the configuration's lines into typed settings, noting what each line sets
/// and what looks wrong. A file that is no text (a NUL or control byte, a line
/// too long for a setting) throws SettingsError naming its first such line.
/// `file` names the file of settings in that refusal.
ReadSettings ParseConfiguration(const LineSource& lines, std::string_view file = kConfigurationName);

/// Reads the file of settings (QUILO.CFG, or the one -c names) through ParseConfiguration.
ReadSettings ReadConfiguration(const ConfigurationFile& file);

/// The keywords of QUILO.CFG, in the order they are looked up.
std::vector<std::string_view> SettingsKeywords();

/// True when report N (1..kReportCount) is switched off.
bool ReportSwitchedOff(const Settings& settings, int report);

}  // namespace quilo
