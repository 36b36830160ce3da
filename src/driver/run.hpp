#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "analysis/model.hpp"
#include "analysis/window_analysis.hpp"
#include "analysis/window_extraction.hpp"
#include "history/history_adding.hpp"
#include "history/history_store.hpp"
#include "host/staged_outputs.hpp"
#include "maintenance/maintenance_settings.hpp"
#include "settings/report_window.hpp"
#include "text/dates.hpp"

namespace quilo {

/// The exit statuses of the program, one meaning each (README and quilo(1) list them).
enum ExitStatus : int {
  kExitDone = 0,       ///< done, and no warning was printed
  kExitWarned = 1,     ///< done, but a warning was printed
  kExitUsage = 2,      ///< a command line that Quilo does not take; nothing was touched
  kExitBusy = 75,      ///< another run or process held what the run needs: try again later
  kExitSignal = 128,   ///< plus the number of the signal that ended the run
  kExitFailure = 255,  ///< a failure or a refusal, named in one line on stderr
};

/// The analysis of the log, from the window extraction to the links' transfers:
/// the model of the report window, whose window file has no name in TEMP. With
/// `keepLines` the window file holds the window's lines, for the call viewer and
/// the export; without, it is made only should the analysis need the lines again.
WindowModel AnalyseLog(const RunSettings& run, bool keepLines = true);

/// The same analysis over the lines of the window's days that the store holds,
/// followed by the log's lines from `storedTo` on, which it does not hold yet;
/// without `keepLines` they are read again from there when they are needed again.
WindowModel AnalyseStoredWindow(const RunSettings& run, HistoryStore& store, std::uint64_t storedTo,
                                bool keepLines = true);

/// The analysis over the lines handed over, for the days from `first` to `last`:
/// the lines are dated by their order in the log (LogDating), or by the store's
/// day when `blockDay` gives it. `rewind`, when given, starts the lines over (WindowDays).
WindowModel AnalyseLines(const RunSettings& run, const LineBlocks& lines, long long first, long long last,
                         const std::function<std::optional<long long>()>& blockDay = {},
                         AnalysisDepth depth = AnalysisDepth::kWhole, const std::function<void()>& rewind = {});

/// The calls of the same analysis handed to `take` one at a time as they are
/// made, and then forgotten (StreamWindowCalls); gives what the read found of
/// the log's newest line.
std::optional<LateNewest> StreamLines(const RunSettings& run, const LineBlocks& lines, long long first, long long last,
                                      const std::function<std::optional<long long>()>& blockDay,
                                      const std::function<void(const StreamedCall&)>& take);

/// The threads that analyse the run's window: THREADS, or one for each core (at most 4).
unsigned ThreadsOfRun(const RunSettings& run);

/// How far a run's analysis of its window goes: the failed calls are scored only
/// when their report or the site's pages show them.
AnalysisDepth DepthOfRun(const RunSettings& run);

/// Adds the log's lines that the store lacks, and the totals and calls of the
/// days they changed, in one transaction; `today` fixes the years of the stamps.
/// The addition's warnings are on the console.
HistoryAddition AddToHistory(HistoryStore& store, const RunSettings& run, const CivilDate& today,
                             LogChange change = LogChange::kAsFound);

/// Says once, naming its line in the log, that the log's newest line lies after
/// tomorrow (the clock is behind the mailer's), as the window's read of the log
/// found it (`windowLate`), or with a history store the adding of the log's new lines (`addition`)
/// for a window from `first` on; true when it was said.
bool WarnOfALateNewestLine(const RunSettings& run, const std::optional<LateNewest>& windowLate,
                           const HistoryAddition* addition, long long first);

/// The reports, the web site and ALLSTAT, each written whole under a name of its own
/// and put in place together once all of them were written: a run that fails on the
/// way leaves the whole set of the night before. They are written side by side on
/// THREADS threads, and the files, the messages and what a failure leaves are those
/// of writing them one after the other, as THREADS 1 does.
void WriteOutputs(const WindowModel& model, const RunSettings& run, HistoryStore* store);

/// One whole run in the current directory with the given command tail and today's
/// date, its settings read from `configuration`, its window the period's when
/// the command line gives one; returns its ExitStatus (128 +
/// the signal that ended the browser).
int RunQuilo(std::string_view commandTail, const CivilDate& today, const ConfigurationFile& configuration = {},
             const ReportPeriod& period = {});

/// `quilo --check`: the findings of the file of settings and what a run with the command
/// tail would do, touching nothing; returns 0, 1 with warnings, 75 when busy, 255 when refused or failing.
int CheckQuilo(std::string_view commandTail, const CivilDate& today, const ConfigurationFile& configuration = {},
               const ReportPeriod& period = {});

/// Runs a command of the program (a run, --check, --history, --export) and gives its
/// ExitStatus: 1 for a command that ended well once a warning was printed; a failure
/// prints its one line on stderr and gives 255, or 75 when it was busy.
int RunCommand(const std::function<int()>& command, const ConfigurationFile& configuration = {});

/// The maintenance's settings of the run: the log, TEMP, CUTLOG, ARCLOG and the archiver's.
MaintenanceSettings MaintenanceSettingsOf(const RunSettings& run);

/// Throws when the log cannot be read (no LOG line in `configuration`, no such
/// file, no right to read it), before any file is touched; the message names LOG's line.
void EnsureTheLogCanBeRead(const Setting<std::string>& log, const ConfigurationFile& configuration);

/// The settings of a command other than a run: the file of settings read and its findings
/// printed as a run prints them; nothing when one of them refuses the command.
std::optional<RunSettings> SettleCommand(const CivilDate& today, const ConfigurationFile& configuration);

}  // namespace quilo
