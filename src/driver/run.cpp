#include "driver/run.hpp"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"
#include "analysis/stored_window.hpp"
#include "analysis/window_analysis.hpp"
#include "analysis/window_extraction.hpp"
#include "driver/finishing.hpp"
#include "driver/output_names.hpp"
#include "driver/place_checks.hpp"
#include "history/history_adding.hpp"
#include "history/history_store.hpp"
#include "history/store_check.hpp"
#include "host/clock.hpp"
#include "host/console.hpp"
#include "host/file_names.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/log_file.hpp"
#include "host/ordered_work.hpp"
#include "host/process.hpp"
#include "host/site_files.hpp"
#include "host/text_writer.hpp"
#include "host/working_files.hpp"
#include "host/write_places.hpp"
#include "maintenance/archive_contents.hpp"
#include "maintenance/log_archiving.hpp"
#include "maintenance/log_maintenance.hpp"
#include "maintenance/log_sorting.hpp"
#include "reports/layout.hpp"
#include "reports/registry.hpp"
#include "reports/web/web_figures.hpp"
#include "reports/web/web_site.hpp"
#include "screen/browser/browser.hpp"
#include "screen/terminal/terminal.hpp"
#include "settings/report_window.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/dates.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace quilo {

namespace {

/// The program's banner, printed at start and closing every report.
constexpr std::string_view kBanner = "> Quilo " QUILO_VERSION " - mailer log statistics";

}  // namespace

MaintenanceSettings MaintenanceSettingsOf(const RunSettings& run) {
  const Settings& s = run.settings;
  MaintenanceSettings maintenance{s.log.value, ScratchName(run, ""), s.cutLog.value,  s.arcLog.value,
                                  s.arc.value, s.arcPath.value,      s.arcFile.value, run.dateTag};
  maintenance.archiverSeconds = (s.arcTime.value > 0 ? s.arcTime.value : kArchiverMinutes) * 60;
  maintenance.windowFirst = run.days.first;
  return maintenance;
}

namespace {

// The settings of the run, and whether reading them found a refusal.
struct CheckedSettings {
  RunSettings run;
  bool refused = false;
  std::optional<ArchiveListing> archiveListing = std::nullopt;  ///< the archive as the look at the places listed it
};

// Archiving that would find no archiver program is refused before anything is
// touched, naming every place the program was looked for.
void LookForTheArchiver(const RunSettings& run, std::vector<Finding>& findings) {
  const Settings& s = run.settings;
  if (s.arcLog.value <= 0 || HasRefusal(findings)) return;
  std::optional<Archiver> archiver = ArchiverOf(s.arc.value);
  if (!archiver) return;
  ArchiverProgram found = FindArchiverProgram(MaintenanceSettingsOf(run), *archiver);
  if (!found.program.empty()) return;
  // Each name and each directory once, in the order looked at: "no rar.exe or rar in /usr/bin, /bin".
  std::vector<std::string> names, directories;
  for (const std::string& place : found.lookedAt) {
    std::size_t slash = place.find_last_of('/');
    std::string directory = slash == std::string::npos ? "." : place.substr(0, slash == 0 ? 1 : slash);
    std::string name = slash == std::string::npos ? place : place.substr(slash + 1);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (std::find(directories.begin(), directories.end(), directory) == directories.end())
      directories.push_back(directory);
  }
  std::string text = "ARC " + archiver->kind + ": no ";
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  text += " in ";
  for (std::size_t i = 0; i < directories.size(); ++i) text += (i == 0 ? "" : ", ") + directories[i];
  text += s.arcPath.value.empty() ? " (PATH)" : " (ARCPATH)";
  findings.push_back({Finding::Kind::kRefusal, s.arc.line, text});
}

// Each finding one line on stderr; a warning is counted for the exit status.
void PrintFindings(const std::vector<Finding>& findings, const ConfigurationFile& configuration) {
  for (const Finding& finding : findings) {
    if (finding.kind == Finding::Kind::kRefusal) {
      ConsoleError(FindingLine(finding, configuration.shown));
    } else {
      ConsoleWarning(FindingLine(finding, configuration.shown));
    }
  }
}

// Every place that the run will write or read is tried before anything is
// touched, also when a line is refused, so that one look names every problem.
void RefuseOnThePlaces(CheckedSettings& checked, bool busyNow) {
  PlacesChecked places = CheckPlaces(checked.run, MaintenanceSettingsOf(checked.run), busyNow);
  PrintFindings(places.findings, checked.run.configuration);
  checked.refused = checked.refused || HasRefusal(places.findings);
  checked.archiveListing = std::move(places.archiveListing);
}

// Reads the file of settings, settles the run and prints every finding; `checkOnly` for
// --check, which does not wait for a store that another run is adding to.
CheckedSettings SettleAndCheck(std::string_view commandTail, const CivilDate& today, bool checkOnly,
                               const ConfigurationFile& configuration, const ReportPeriod& period) {
  ReadSettings read = ReadConfiguration(configuration);
  CheckedSettings checked{SettleRun(read.settings, commandTail, today, period)};
  checked.run.configuration = configuration;
  LookForTheArchiver(checked.run, read.findings);
  std::stable_sort(read.findings.begin(), read.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  PrintFindings(read.findings, configuration);
  checked.refused = HasRefusal(read.findings);
  // A report or the page written over the log, the archive, the configuration or
  // another output would destroy it: such names end the run before any file is written.
  if (!checked.refused) {
    ExpectSeparateOutputs(OutputFiles(checked.run), GuardedFiles(checked.run), configuration.shown);
    // The web site replaces its directory as a whole: nothing else of the run may stand in it.
    ExpectOutsideReplacedDirectories(ReplacedDirectories(checked.run), OutputFiles(checked.run),
                                     GuardedFiles(checked.run), configuration.shown);
  }
  RefuseOnThePlaces(checked, checkOnly);
  return checked;
}

// A failure of the host in a step of the run, named by what the run was doing
// and the setting it concerns: "Writing report 5 (OUTSTAT5 quilo5.out): No space left on device".
// A busy failure stays busy: a later run may get what this one could not.
[[noreturn]] void FailDoing(const std::string& what, const HostError& error) {
  if (dynamic_cast<const BusyError*>(&error) != nullptr) throw BusyError(what + ": " + error.Reason());
  throw HostError(what + ": " + error.Reason());
}

// What the run was doing when a failure of the analysis or of the store's
// additions hit its file: reading the log, or keeping the lines in TEMP (the
// working files there have names of the run's own, of no use to the sysop).
// Nothing for the store, whose failures name it themselves.
std::optional<std::string> DoingWith(const RunSettings& run, const HostError& error, const std::string& inTemp) {
  const Settings& s = run.settings;
  if (!s.history.value.empty() && error.File() == s.history.value) return std::nullopt;
  if (error.File() == s.log.value) return "Reading the log (LOG " + ShownName(s.log.value) + ")";
  return inTemp + " in TEMP (" + ShownTemp(run) + ")";
}

// True for a working file that the run made under a name of its own ("quilo",
// hex digits, its extensions): a name of no use to the sysop, where TEMP is.
bool IsOwnWorkingFile(const std::string& file) {
  const std::size_t slash = file.find_last_of("\\/");
  const std::string own = file.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::size_t dot = own.find('.');
  return dot != std::string::npos && IsUniqueName(own, own.substr(dot));
}

}  // namespace

// A log that cannot be read ends the run as a failure, before any file is
// touched: the reports of an earlier run stay as they are, and a cron chain
// that goes on after a good run does not take them for today's. The failure
// names the LOG line, as the findings do: the sysop sees which line to mend.
void EnsureTheLogCanBeRead(const Setting<std::string>& log, const ConfigurationFile& configuration) {
  if (log.value.empty()) throw SettingsError(configuration.shown + ": no LOG line names the mailer's log");
  std::string unreadable = UnreadableReason(log.value);
  if (unreadable.empty() && !FileExists(log.value)) unreadable = "no such file";
  if (unreadable.empty()) return;
  const std::string reason = "Cannot read the log (LOG " + ShownName(log.value) + "): " + unreadable;
  throw HostError(FindingLine({Finding::Kind::kRefusal, log.line, reason}, configuration.shown));
}

namespace {

// A log whose lines end in CR alone (as old Macintosh programs wrote text) is
// one line to every reader of lines: its reports would come out empty with
// nothing to say why. Its first 64 KiB then hold a CR before some other byte and
// no LF at all; a CR inside a line of a log of LF or CR LF ends leaves it alone.
bool WarnOfLinesEndedByCrAlone(const std::string& log) {
  TextReader reader(log);
  const std::string head = reader.ReadAt(0, std::size_t{1} << 16);
  if (head.find('\n') != std::string::npos) return false;
  const std::size_t cr = head.find('\r');
  if (cr == std::string::npos || cr + 1 == head.size()) return false;
  ConsoleWarning(log +
                 ": its lines end in CR alone, not in CR LF or LF, so it reads as one line: convert its line ends");
  return true;
}

// A window with lines but no call is most often a log read with the other
// language's words, or not a mailer's log at all: both settings are named with
// what they say, since a LANGUAGE left empty reads as the Russian words.
void WarnOfAWindowWithoutCalls(const WindowModel& model, const RunSettings& run) {
  if (!model.calls.empty()) return;
  const std::uint64_t lines = model.windowLines;
  if (lines == 0) return;
  const char* words = run.language.language == Language::kEnglish ? "English" : "Russian";
  ConsoleWarning("0 calls in " + std::to_string(lines) + (lines == 1 ? " line" : " lines") +
                 " of the window: check LANGUAGE (the log is read with the " + words + " words) and that LOG (" +
                 run.settings.log.value + ") is the mailer's log");
}

// A log whose newest line lies after tomorrow (the clock behind the mailer's)
// gives a window that may miss its days: said once, with the line's number,
// counted only then so that the window's read stays the log's only one.
bool WarnOfANewestLineAfterTomorrow(const std::string& log, const std::optional<LateNewest>& late) {
  if (!late) return false;
  TextReader reader(log);
  long long line = 1;
  std::string_view block;
  for (std::uint64_t at = 0; at < late->at && reader.NextBlock(block); at += block.size()) {
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), late->at - at));
    line += std::count(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(part), '\n');
  }
  ConsoleWarning(log + ":" + std::to_string(line) + ": " + late->text);
  return true;
}

// The call browser on the operator's terminal, when there is one; returns the
// signal that ended it, or 0. The terminal is given back however the browser ends.
int BrowseOnTerminal(const WindowModel& model, const BrowserFrame& frame) {
  Display* display = TerminalAvailable() ? OpenTerminal() : nullptr;
  if (display == nullptr) return RunCallBrowser(model, frame, nullptr);
  int signalNumber = 0;
  try {
    signalNumber = RunCallBrowser(model, frame, display);
  } catch (...) {
    CloseTerminal(0);
    throw;
  }
  return CloseTerminal(signalNumber);
}

// The log's new lines into the store, a failure named by what it hit.
HistoryAddition AddNewLines(HistoryStore& store, const RunSettings& run, const CivilDate& today,
                            LogChange change = LogChange::kAsFound) {
  try {
    return AddToHistory(store, run, today, change);
  } catch (const HostError& error) {
    std::optional<std::string> what = DoingWith(run, error,
                                                "Adding the new lines to the history store (HISTORY " +
                                                    ShownName(run.settings.history.value) + "): keeping its calls");
    if (!what) throw;
    FailDoing(*what, error);
  }
}

// The analysis of the window, from the store when there is one, a failure named by what it hit.
WindowModel ModelOfTheWindow(const RunSettings& run, HistoryStore* store, std::uint64_t storedTo) {
  try {
    return store != nullptr ? AnalyseStoredWindow(run, *store, storedTo, BrowserWanted(run))
                            : AnalyseLog(run, BrowserWanted(run));
  } catch (const HostError& error) {
    std::optional<std::string> what = DoingWith(run, error, "Keeping the window's lines");
    if (!what) throw;
    FailDoing(*what, error);
  }
}

// The first day of the lines that the window is read from: the store's, or
// without one the log's, dated by their place in it. `store`: the run's, which
// holds the log's new lines already; without it (--check) the store's file is
// read as it stands, and the log gives the days of a store that holds none yet.
std::optional<long long> FirstDayHeld(const RunSettings& run, HistoryStore* store) {
  if (store != nullptr) {
    const std::vector<long long> days = store->DaysBetween(std::numeric_limits<long long>::min(), run.days.last);
    if (days.empty()) return std::nullopt;
    return days.front();
  }
  if (const std::string& history = run.settings.history.value; !history.empty()) {
    if (std::optional<long long> first = FirstStoredDay(history, run.days.last)) return first;
  }
  LogReader log(run.settings.log.value);
  const DatedLog dated = DateLog(log, DaysFromCivil(run.today) + 1);
  std::optional<long long> first;
  for (const StampRun& stampRun : dated.dating.Runs()) {
    if (!first || stampRun.day < *first) first = stampRun.day;
  }
  return first;
}

// A period that the command line asks for reaches back only as far as the lines
// held: the store's, or without one the log's. The days of the period before the
// first day held (and not after today) are named, by the run and by --check alike.
void WarnOfDaysNotHeld(const RunSettings& run, HistoryStore* store) {
  if (!run.period.range && run.period.days == 0) return;
  const std::optional<long long> firstHeld = FirstDayHeld(run, store);
  const long long first = run.days.first;
  const long long last =
      std::min({run.days.last, DaysFromCivil(run.today), firstHeld ? *firstHeld - 1 : run.days.last});
  if (first > last) return;
  const std::string holder = !run.settings.history.value.empty()
                                 ? "the history store (HISTORY " + ShownName(run.settings.history.value) + ")"
                                 : "the log (LOG " + ShownName(run.settings.log.value) + ")";
  const std::string held =
      firstHeld ? "holds no line before " + FormatIsoDate(CivilFromDays(*firstHeld)) : "holds no dated line";
  const std::string days =
      first == last ? FormatIsoDate(CivilFromDays(first))
                    : "from " + FormatIsoDate(CivilFromDays(first)) + " to " + FormatIsoDate(CivilFromDays(last));
  ConsoleWarning(run.period.shown + ": " + holder + " " + held + ", so the window lacks the " +
                 (first == last ? "day " : "days ") + days);
}

// Steps that end in a normal end of the run, or in 128 + the number of a
// signal that ended the browser; a failure leaves by an exception.
int RunSteps(std::string_view commandTail, const CivilDate& today, const ConfigurationFile& configuration,
             const ReportPeriod& period) {
  const CheckedSettings checked = SettleAndCheck(commandTail, today, false, configuration, period);
  if (checked.refused) return kExitFailure;
  const RunSettings& run = checked.run;

  ConsoleLine("");
  ConsoleLine(kBanner);
  const std::string& log = run.settings.log.value;
  EnsureTheLogCanBeRead(run.settings.log, run.configuration);
  const bool crAlone = WarnOfLinesEndedByCrAlone(log);
  ConsoleLine("Reading " + log + "...");
  // With a history store the log's new lines are stored first, and the window
  // is read from the store: the days that cutting took from the log are there.
  const std::string& historyName = run.settings.history.value;
  std::optional<HistoryStore> store;
  HistoryAddition addition;
  if (!historyName.empty()) {
    store.emplace(historyName, HistoryStore::Access::kAdd, MaintenanceSettingsOf(run).lockWaitSeconds, log);
    addition = AddNewLines(*store, run, run.today);
  }
  WarnOfDaysNotHeld(run, store ? &*store : nullptr);
  const WindowModel model = ModelOfTheWindow(run, store ? &*store : nullptr, addition.storedTo);
  const bool lateNewestSaid = WarnOfALateNewestLine(run, model.lateNewest, store ? &addition : nullptr, run.days.first);
  if (!crAlone) WarnOfAWindowWithoutCalls(model, run);  // a log of one line has no calls: the form said why
  WriteOutputs(model, run, store ? &*store : nullptr);

  if (BrowserWanted(run)) {
    // Told to end while browsing: nothing of the log is touched (the scratch
    // files have no names to remove).
    int signalNumber = BrowseOnTerminal(model, BrowserFrame{std::string(kBanner), WorkingFilesOf(run).view});
    if (signalNumber != 0) return kExitSignal + signalNumber;
  }

  MaintenanceSettings maintenance = MaintenanceSettingsOf(run);
  maintenance.lateNewestSaid = lateNewestSaid;
  maintenance.archiveListing = checked.archiveListing;
  const CivilDate maintenanceDay = LocalToday();
  // Cutting and archiving take lines out of the log only once the store holds
  // them all, those the mailer wrote during this run included.
  if (store && (maintenance.cutDays > 0 || maintenance.arcDays > 0)) {
    AddNewLines(*store, run, maintenanceDay);
  }
  try {
    MaintainLog(maintenance, maintenanceDay);
  } catch (const HostError& error) {
    if (!IsOwnWorkingFile(error.File())) throw;
    FailDoing(std::string(maintenance.arcDays > 0 ? "Archiving" : "Cutting") + " the log (LOG " + ShownName(log) +
                  "), its working files in TEMP (" + ShownTemp(run) + ")",
              error);
  }
  // A log that the maintenance replaced holds only lines the store has, and those
  // the mailer wrote meanwhile: the store reads the new file, so that the next run
  // goes on from there and does not look for the old one.
  if (store && (maintenance.cutDays > 0 || maintenance.arcDays > 0)) {
    AddNewLines(*store, run, maintenanceDay, LogChange::kRewrittenByThisRun);
  }
  return kExitDone;
}

// What a run would do, on stdout: the files it would write and what its
// maintenance would take from the log, found by the rule that the maintenance
// applies. Returns 0 (1 once a warning was printed), 255 when the run would fail or is refused.
int CheckSteps(std::string_view commandTail, const CivilDate& today, const ConfigurationFile& configuration,
               const ReportPeriod& period) {
  const CheckedSettings checked = SettleAndCheck(commandTail, today, true, configuration, period);
  if (checked.refused) return kExitFailure;
  const RunSettings& run = checked.run;
  const std::string& log = run.settings.log.value;
  EnsureTheLogCanBeRead(run.settings.log, run.configuration);
  WarnOfLinesEndedByCrAlone(log);
  WarnOfDaysNotHeld(run, nullptr);

  std::string outputs;
  auto add = [&outputs](const std::string& name) { outputs += (outputs.empty() ? "" : ", ") + name; };
  for (const ReportRow& row : Reports()) {
    if (!ReportSwitchedOff(run.settings, row.number)) add(run.reportName[static_cast<std::size_t>(row.number)]);
  }
  if (!run.settings.allStat.value.empty()) add(run.settings.allStat.value);
  if (!run.pageName.empty()) add(run.pageName);
  // With -c from another directory every name below is taken from the file's
  // directory, not from the one the sysop stands in: said first.
  const std::string& shown = run.configuration.shown;
  if (shown.size() > run.configuration.name.size()) {
    ConsoleLine("would run in " + shown.substr(0, shown.size() - run.configuration.name.size()) +
                ", the directory of " + shown);
  }
  auto days = [](long long n) { return std::to_string(n) + (n == 1 ? " day" : " days"); };
  const std::string window = days(run.days.count) + " to " + run.reportDay;
  // With a history store the window comes from the store, after the log's new
  // lines went in: a first run makes the store, which a new sysop should hear of.
  if (const std::string& store = run.settings.history.value; store.empty()) {
    ConsoleLine("would read " + log + " for " + window);
  } else if (FileExists(store)) {
    ConsoleLine("would add the new lines of " + log + " to the history store " + store + ", and read " + window +
                " from it");
  } else {
    ConsoleLine("would start the history store " + store + " from " + log + ", and read " + window + " from it");
  }
  ConsoleLine(outputs.empty() ? std::string("would write no report") : "would write " + outputs);
  if (const std::string made = SiteDirectoryToMake(run); !made.empty()) {
    ConsoleLine("would create the directory " + made + " for HTMLSTAT");
  }
  if (BrowserWanted(run)) ConsoleLine("would open the call browser");

  const MaintenanceSettings maintenance = MaintenanceSettingsOf(run);
  const MaintenancePlan plan = PlanMaintenance(maintenance, LocalToday());
  if (plan.noDatedLine) {
    ConsoleError(NoDatedLine(log));
    return kExitFailure;
  }
  if (plan.cut) {
    // With ARCLOG on, what the cut takes goes into the archive with the rest;
    // an ARCLOG of fewer days takes the log further than the cut, and the line
    // counts what leaves the log, as the archiving's line below does.
    const bool further = plan.archive && plan.archiveDays < plan.cutDays;
    ConsoleLine("would cut " + log + " to " + days(plan.cutDays) +
                (further ? ", and to " + days(plan.archiveDays) + " with ARCLOG" : std::string()) + ": " +
                GroupDigits(further ? plan.archivedLines : plan.cutLines) + " of " + GroupDigits(plan.lines) +
                " lines go" + (plan.archive ? ", into the archive" : ""));
  }
  // No old line makes no dated file, and the archiver is not run for it.
  if (plan.archive && plan.archivedLines == 0) {
    ConsoleLine("would archive no line into " + plan.archiveFile + ": none is old enough to go");
  } else if (plan.archive) {
    ConsoleLine("would archive " + GroupDigits(plan.archivedLines) + " lines into " + plan.archiveFile + " as " +
                run.dateTag + ".log with " + plan.archiverProgram);
  }
  if ((!plan.cut || plan.cutLines == 0) && (!plan.archive || plan.archivedLines == 0)) {
    ConsoleLine("would leave " + log + " as it is");
  }
  for (const std::string& warning : plan.warnings) ConsoleWarning(warning);
  return kExitDone;
}

}  // namespace

HistoryAddition AddToHistory(HistoryStore& store, const RunSettings& run, const CivilDate& today, LogChange change) {
  store.Begin();
  // The days that the addition stores are counted on its workers while their lines are at hand.
  const std::string scratchDir = ScratchName(run, "");
  const DayCounter count = StoredDayCounter(run.language, scratchDir);
  // THREADS counts the run's own thread, which reads and writes the store; unset, every core works.
  const long long threads = run.settings.threads.value;
  const unsigned workers = threads > 0 ? static_cast<unsigned>(threads - 1) : WorkerThreads();
  HistoryAddition addition = AddNewLogLines(store, run.settings.log.value, today, change, workers, &count);
  IndexStoredDays(store, addition.changedDays, run.language, scratchDir, workers, addition.countedDays);
  store.Commit();
  for (const std::string& warning : addition.warnings) ConsoleWarning(warning);
  return addition;
}

bool WarnOfALateNewestLine(const RunSettings& run, const std::optional<LateNewest>& windowLate,
                           const HistoryAddition* addition, long long first) {
  if (addition == nullptr) return WarnOfANewestLineAfterTomorrow(run.settings.log.value, windowLate);
  // With a history store the window is read from the store, whose days were given
  // by the adding: its dating of the log's new lines tells of a clock behind the
  // mailer's, by the rule of the window read from the log.
  std::optional<LateNewestLine> line = NewestAfterTomorrow(addition->dating, DaysFromCivil(run.today) + 1, first);
  if (!line) return false;
  return WarnOfANewestLineAfterTomorrow(run.settings.log.value,
                                        LateNewest{addition->dating.Runs()[line->run].offset, std::move(line->text)});
}

WindowModel AnalyseLog(const RunSettings& run, bool keepLines) {
  TextReader log(run.settings.log.value);
  WindowDays days{run.days.first, run.days.last, DaysFromCivil(run.today) + 1, {}};
  if (!keepLines) days.rewind = [&log] { log.Seek(0); };
  // The log's lines outside the window are passed over by where their stamps change.
  days.seek = [&log](std::uint64_t at) { log.Seek(at); };
  days.readAt = [&log](std::uint64_t at, char* into, std::size_t length) { return log.ReadAt(at, into, length); };
  days.size = log.SizeWhenOpened();
  return AnalyseWindow([&log](std::string_view& block) { return log.NextBlock(block); }, days, run.language,
                       ScratchName(run, ""), DepthOfRun(run), AnalysisThreads{ThreadsOfRun(run)});
}

WindowModel AnalyseStoredWindow(const RunSettings& run, HistoryStore& store, std::uint64_t storedTo, bool keepLines) {
  StoredLines lines = ReadStoredLines(store, run.days.first, run.days.last, run.settings.log.value, storedTo);
  std::function<void()> rewind;
  if (!keepLines) rewind = [&lines] { lines.Rewind(); };
  return AnalyseLines(
      run, [&lines](std::string_view& block) { return lines.Next(block); }, run.days.first, run.days.last,
      [&lines] { return lines.handed; }, DepthOfRun(run), rewind);
}

WindowModel AnalyseLines(const RunSettings& run, const LineBlocks& lines, long long first, long long last,
                         const std::function<std::optional<long long>()>& blockDay, AnalysisDepth depth,
                         const std::function<void()>& rewind) {
  // The scratch files have no names in TEMP: another run there, a browser session
  // and a cron run say, never meets them.
  return AnalyseWindow(lines, WindowDays{first, last, DaysFromCivil(run.today) + 1, blockDay, rewind}, run.language,
                       ScratchName(run, ""), depth, AnalysisThreads{ThreadsOfRun(run)});
}

unsigned ThreadsOfRun(const RunSettings& run) {
  const long long threads = run.settings.threads.value;
  // One for each core, the run's own thread among them; past four the run's own
  // thread, which reads the log and joins the parts, is what the others wait for.
  return threads > 0 ? static_cast<unsigned>(threads) : WorkerThreads(3) + 1;
}

std::optional<LateNewest> StreamLines(const RunSettings& run, const LineBlocks& lines, long long first, long long last,
                                      const std::function<std::optional<long long>()>& blockDay,
                                      const std::function<void(const StreamedCall&)>& take) {
  return StreamWindowCalls(lines, WindowDays{first, last, DaysFromCivil(run.today) + 1, blockDay}, run.language,
                           ScratchName(run, ""), take);
}

namespace {

// Where the site shows a report: a place left to the site follows the report's own switch, but
// for the failed calls, which the site shows on the index and each link's page without their text report too.
SitePlace SitePlaceOf(const RunSettings& run, int report) {
  const SitePlace place = run.settings.htmlReports.value[static_cast<std::size_t>(report)];
  if (place != SitePlace::kDefault) return place;
  return ReportSwitchedOff(run.settings, report) && report != kFailedCallsReport ? SitePlace::kNone : SitePlace::kIndex;
}

}  // namespace

AnalysisDepth DepthOfRun(const RunSettings& run) {
  const bool read = !ReportSwitchedOff(run.settings, kFailedCallsReport) ||
                    (!run.pageName.empty() && SitePlaceOf(run, kFailedCallsReport) != SitePlace::kNone);
  return read ? AnalysisDepth::kWhole : AnalysisDepth::kWithoutFailedCalls;
}

namespace {

// One of the run's results to write (a report, the web site): on a worker into
// outputs of its own, or in its turn on the run's own thread.
struct OutputJob {
  std::function<void(StagedOutputs*)> write;  ///< a failure named by what the run was doing
  bool inTurn = false;                        ///< written when every output before it was written whole
};

// The reports switched on, in the order they are written. A report switched off
// is not written at all, so a file named by its digit stays as it is; one on a
// device or a FIFO is written there as it goes, and what it took cannot be taken
// back: it waits until the reports before it were written whole.
std::vector<OutputJob> ReportJobs(const WindowModel& model, const RunSettings& run) {
  std::vector<OutputJob> jobs;
  for (const ReportRow* row : ReportsInWritingOrder()) {
    if (ReportSwitchedOff(run.settings, row->number)) continue;
    const std::string& file = run.reportName[static_cast<std::size_t>(row->number)];
    auto write = [&model, &run, row, &file](StagedOutputs* staged) {
      try {
        row->write(model, ReportFrame{run.reportDay, std::string(kBanner), staged, row->caption, ThreadsOfRun(run)},
                   file);
      } catch (const HostError& error) {
        FailDoing("Writing report " + std::to_string(row->number) + " (" + std::string(row->keyword) + " " +
                      ShownName(file) + ")",
                  error);
      }
    };
    jobs.push_back({std::move(write), WrittenInPlace(file)});
  }
  return jobs;
}

// The workers that write the run's results beside its own thread: THREADS counts
// the run's own thread; unset, one for each core, but never more than there are results.
unsigned OutputWorkers(const RunSettings& run, std::size_t jobs) {
  const unsigned most = jobs > 1 ? static_cast<unsigned>(jobs - 1) : 0;
  const long long threads = run.settings.threads.value;
  return threads > 0 ? std::min(static_cast<unsigned>(threads - 1), most) : WorkerThreads(most);
}

// Writes the jobs side by side on `workers` threads and adds what each left
// waiting to `staged` in the jobs' order, so that the files, the failure said
// and what is left on a failure are those of writing them one after the other:
// the first failure in that order is thrown, and what a later job wrote goes.
// `afterJob` is called on the run's own thread once the first `after` jobs are in `staged`.
void WriteSideBySide(const std::vector<OutputJob>& jobs, unsigned workers, StagedOutputs& staged, std::size_t after = 0,
                     const std::function<void()>& afterJob = {}) {
  std::size_t given = 0, taken = 0;
  auto next = [&]() -> std::optional<std::size_t> {
    if (given == jobs.size()) return std::nullopt;
    return given++;
  };
  auto work = [&](std::size_t job) {
    std::unique_ptr<StagedOutputs> own;
    if (jobs[job].inTurn) return own;
    own = std::make_unique<StagedOutputs>();
    jobs[job].write(own.get());
    return own;
  };
  auto take = [&](std::unique_ptr<StagedOutputs>& own) {
    if (own) {
      staged.Take(*own);
    } else {
      jobs[taken].write(&staged);
    }
    if (++taken == after && afterJob) afterJob();
  };
  WorkInOrder(workers, jobs.size(), next, work, take);
}

// Joins the reports into ALLSTAT (when it is named) from the reports that wait in `reports`, into `into`.
void JoinTheReports(const RunSettings& run, StagedOutputs& reports, StagedOutputs& into) {
  try {
    FinishOutputFiles(run, reports, into);
  } catch (const HostError& error) {
    FailDoing("Writing the joined report (ALLSTAT " + ShownName(run.settings.allStat.value) + ")", error);
  }
}

// What the store holds by month, and the window's days against as many before them.
SiteHistory HistoryOfStore(HistoryStore& store, const RunSettings& run) {
  SiteHistory history;
  std::vector<PeriodTotals> months;
  for (const MonthTotals& month : store.MonthlyTotals()) {
    months.push_back({month.year, month.month, 1, month.calls, month.sessions, month.bytesIn, month.bytesOut});
  }
  history.periods = SitePeriods(months);
  history.days = run.days.count;
  const long long first = run.days.first, last = run.days.last;
  for (const DayTotals& day : store.DailyTotals()) {
    PeriodTotals* sum = day.day >= first && day.day <= last                  ? &history.window
                        : day.day >= first - history.days && day.day < first ? &history.before
                                                                             : nullptr;
    if (sum == nullptr) continue;
    sum->dials = HeldSum(sum->dials, day.calls);
    sum->sessions = HeldSum(sum->sessions, day.sessions);
    sum->bytesIn = HeldSum(sum->bytesIn, day.bytesIn);
    sum->bytesOut = HeldSum(sum->bytesOut, day.bytesOut);
  }
  return history;
}

}  // namespace

namespace {

// How the web site is shown: its title, where each report goes, the store's months.
SiteOptions SiteOptionsOf(const RunSettings& run, HistoryStore* store) {
  SiteOptions options;
  options.title =
      TrimBlanks(run.settings.htmlTitle.value).empty() ? run.settings.log.value : run.settings.htmlTitle.value;
  for (const ReportRow& row : Reports()) {
    const int report = row.number;
    SitePlace place = SitePlaceOf(run, report);
    // A report that grows with every call (the call history, the files list) has a page of its own.
    if (place == SitePlace::kIndex && row.GrowsWithEveryCall()) place = SitePlace::kPage;
    // Left to the site, the reports of a node of many links go to pages of their own.
    options.reports[static_cast<std::size_t>(report)] =
        place == SitePlace::kNone   ? ReportPlace::kNone
        : place == SitePlace::kPage ? ReportPlace::kPage
        : run.settings.htmlReports.value[static_cast<std::size_t>(report)] == SitePlace::kDefault
            ? ReportPlace::kIndexWhenShort
            : ReportPlace::kIndex;
  }
  if (store != nullptr) options.history = HistoryOfStore(*store, run);
  options.made = LocalNow();
  options.today = run.today;
  // THREADS counts the run's own thread; unset, up to three beside it make pages: more
  // cost more processor time than they save, as they wait on one directory.
  const long long threads = run.settings.threads.value;
  options.workers = threads > 0 ? static_cast<unsigned>(threads - 1) : WorkerThreads(3);
  return options;
}

// Writes the web site, a failure named by HTMLSTAT.
void WriteTheSite(const WindowModel& model, const RunSettings& run, const SiteOptions& options, StagedOutputs* staged) {
  try {
    WriteWebSite(model, run, run.pageName, options, WordsOf(run.language.language), staged);
  } catch (const HostError& error) {
    FailDoing("Writing the web site (HTMLSTAT " + ShownName(run.pageName) + ")", error);
  }
}

// The site is written beside the reports only into a directory of its own that
// is there already: one that it makes (or the directories above it) would stay
// behind when a report fails, and a report could find a directory made for it.
bool SiteWrittenApart(const RunSettings& run) {
  return SiteDirectoryToMake(run).empty() && !WrittenInPlace(run.pageName) &&
         KindOf(SiteDirectoryOfIndex(run.pageName)) == EntryKind::kDirectory;
}

}  // namespace

void WriteOutputs(const WindowModel& model, const RunSettings& run, HistoryStore* store) {
  ConsoleLine("Generating statistics, wait...");
  StagedOutputs staged;
  std::vector<OutputJob> jobs = ReportJobs(model, run);
  const std::size_t reports = jobs.size();
  if (!run.pageName.empty()) {
    // The store is read on the run's own thread, which alone touches it.
    auto write = [&model, &run, options = SiteOptionsOf(run, store)](StagedOutputs* into) {
      WriteTheSite(model, run, options, into);
    };
    jobs.push_back({std::move(write), !SiteWrittenApart(run)});
  }
  const unsigned workers = OutputWorkers(run, jobs.size());
  // On workers, ALLSTAT is joined from the reports while the site is still being
  // written; it waits apart, to follow the site's outputs, and its failure is
  // said when the site was written, as one after the other would say it.
  StagedOutputs joined;
  std::exception_ptr joinFailure;
  const bool joinEarly = workers > 0 && reports > 0 && jobs.size() > reports && !run.settings.allStat.value.empty();
  auto join = [&] {
    try {
      JoinTheReports(run, staged, joined);
    } catch (...) {
      joinFailure = std::current_exception();
    }
  };
  WriteSideBySide(jobs, workers, staged, joinEarly ? reports : 0, joinEarly ? std::function<void()>(join) : nullptr);
  if (joinFailure) std::rethrow_exception(joinFailure);
  if (joinEarly) {
    staged.Take(joined);
  } else {
    JoinTheReports(run, staged, staged);
  }
  staged.PutInPlace();
}

namespace {

// The second line of a run in a directory without QUILO.CFG, which is how a
// first run from the shell usually goes: where to start.
std::string StartingHint() {
  std::string example = InstalledExampleConfiguration();
  static const std::string kHelp = "; quilo --help shows more.";
  if (example.empty()) return "To start, write a QUILO.CFG here whose LOG names the mailer's log" + kHelp;
  return "To start, copy " + example + " here and point its LOG at the mailer's log" + kHelp;
}

}  // namespace

std::optional<RunSettings> SettleCommand(const CivilDate& today, const ConfigurationFile& configuration) {
  const ReadSettings read = ReadConfiguration(configuration);
  PrintFindings(read.findings, configuration);
  if (HasRefusal(read.findings)) return std::nullopt;
  RunSettings run = SettleRun(read.settings, "", today);
  run.configuration = configuration;
  return run;
}

int RunQuilo(std::string_view commandTail, const CivilDate& today, const ConfigurationFile& configuration,
             const ReportPeriod& period) {
  return RunCommand([&] { return RunSteps(commandTail, today, configuration, period); }, configuration);
}

int CheckQuilo(std::string_view commandTail, const CivilDate& today, const ConfigurationFile& configuration,
               const ReportPeriod& period) {
  return RunCommand([&] { return CheckSteps(commandTail, today, configuration, period); }, configuration);
}

int RunCommand(const std::function<int()>& command, const ConfigurationFile& configuration) {
  try {
    const int status = command();
    // A night that printed a warning did not do all it was asked: a cron chain stops there too.
    return status == kExitDone && WarningCount() > 0 ? kExitWarned : status;
  } catch (const EndedBySignal& ended) {
    ConsoleError(ended.what());
    return kExitSignal + ended.signalNumber;
  } catch (const BusyError& busy) {
    ConsoleError(busy.what());
    return kExitBusy;
  } catch (const HostError& error) {
    ConsoleError(error.what());
    // The file of settings is read first, so a failed run without one failed on it.
    if (!NameExists(configuration.name)) ConsoleError(StartingHint());
  } catch (const std::bad_alloc&) {
    ConsoleError("Out of memory");
  } catch (const std::exception& error) {
    ConsoleError(error.what());
  }
  return kExitFailure;
}

}  // namespace quilo
