#include "driver/run.hpp"

#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/call_summaries.hpp"
#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "analysis/model.hpp"
#include "analysis/stored_window.hpp"
#include "analysis/window_extraction.hpp"
#include "driver/finishing.hpp"
#include "driver/output_names.hpp"
#include "history/history_adding.hpp"
#include "history/history_store.hpp"
#include "host/clock.hpp"
#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/process.hpp"
#include "maintenance/log_maintenance.hpp"
#include "reports/export.hpp"
#include "reports/file_types.hpp"
#include "reports/files_list.hpp"
#include "reports/history.hpp"
#include "reports/layout.hpp"
#include "reports/mailers.hpp"
#include "reports/summary.hpp"
#include "reports/sysops.hpp"
#include "reports/top_tens.hpp"
#include "reports/web/web_figures.hpp"
#include "reports/web/web_site.hpp"
#include "screen/browser/browser.hpp"
#include "screen/terminal/terminal.hpp"
#include "settings/report_window.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

/// The program's banner, printed at start and closing every report.
constexpr std::string_view kBanner = "> Quilo " QUILO_VERSION " - mailer log statistics";

MaintenanceSettings MaintenanceSettingsOf(const RunSettings& run) {
  const Settings& s = run.settings;
  MaintenanceSettings maintenance{s.log.value,  ScratchName(run, ""), s.cutLog.value,  s.arcLog.value,
                                  s.arc.value,  s.arcPath.value,      s.arcFile.value, run.dateTag};
  maintenance.archiverSeconds = (s.arcTime.value > 0 ? s.arcTime.value : kArchiverMinutes) * 60;
  return maintenance;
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

// Steps that end in a normal end of the run, or in 128 + the number of a
// signal that ended the browser; a failure leaves by HostError.
int RunSteps(std::string_view commandTail, const CivilDate& today) {
  const ReadSettings read = ReadConfiguration("QUILO.CFG");
  for (const Finding& finding : read.findings) ConsoleError(FindingLine(finding));
  if (HasRefusal(read.findings)) return 255;
  const RunSettings run = SettleRun(read.settings, commandTail, today);
  // A report or the page written over the log, the archive, the configuration or
  // another output would destroy it: such names end the run before any file is written.
  ExpectSeparateOutputs(OutputFiles(run), GuardedFiles(run));
  ExpectOutsideReplacedDirectories(ReplacedDirectories(run), OutputFiles(run), GuardedFiles(run));
  if (!run.pageName.empty()) CheckSiteTarget(run.pageName);

  ConsoleLine("");
  ConsoleLine(kBanner);
  const std::string& log = run.settings.log.value;
  // A log that cannot be read ends the run as a failure, before any file is
  // touched: the reports of an earlier run stay as they are, and a cron chain
  // that goes on after a good run does not take them for today's.
  std::string unreadable = UnreadableReason(log);
  if (unreadable.empty() && !FileExists(log)) unreadable = "no such file";
  if (!unreadable.empty()) throw HostError("Cannot read the log", log, unreadable);
  ConsoleLine("Reading " + log + "...");
  // With a history store the log's new lines are stored first, and the window
  // is read from the store: the days that cutting took from the log are there.
  const std::string& historyName = run.settings.history.value;
  std::optional<HistoryStore> store;
  HistoryAddition addition;
  if (!historyName.empty()) {
    store.emplace(historyName, HistoryStore::Access::kAdd, MaintenanceSettingsOf(run).lockWaitSeconds);
    addition = AddToHistory(*store, run, run.today);
  }
  const WindowModel model = store ? AnalyseStoredWindow(run, *store, addition.storedTo) : AnalyseLog(run);
  WriteReports(model, run);
  WriteWebPageIfNamed(model, run, store ? &*store : nullptr);

  if (BrowserWanted(run)) {
    // Told to end while browsing: the scratch files go, and nothing of the
    // log is touched.
    int signalNumber = BrowseOnTerminal(model, BrowserFrame{std::string(kBanner), WorkingFilesOf(run).view});
    if (signalNumber != 0) {
      RemoveScratchFiles({model.windowFile});
      return 128 + signalNumber;
    }
  }
  FinishOutputFiles(run, {model.windowFile});

  const MaintenanceSettings maintenance = MaintenanceSettingsOf(run);
  const CivilDate maintenanceDay = LocalToday();
  // Cutting and archiving take lines out of the log only once the store holds
  // them all, those the mailer wrote during this run included.
  if (store && (maintenance.cutDays > 0 || maintenance.arcDays > 0)) {
    AddToHistory(*store, run, maintenanceDay);
  }
  MaintainLog(maintenance, maintenanceDay);
  return 0;
}

}  // namespace

HistoryAddition AddToHistory(HistoryStore& store, const RunSettings& run, const CivilDate& today) {
  store.Begin();
  HistoryAddition addition = AddNewLogLines(store, run.settings.log.value, today);
  IndexStoredDays(store, addition.changedDays, ChooseVocabulary(run.settings.language.value),
                  SysopColumnOf(run.settings.language.value),
                  WorkingFilesOf(run).historyCalls, WorkingFilesOf(run).historyLines);
  store.Commit();
  return addition;
}

WindowModel AnalyseLog(const RunSettings& run) {
  TextReader log(run.settings.log.value);
  return AnalyseLines(run, [&log](std::string_view& block) { return log.NextBlock(block); }, run.reportWindow);
}

WindowModel AnalyseStoredWindow(const RunSettings& run, HistoryStore& store, std::uint64_t storedTo) {
  const long long last = DaysFromCivil(run.endDay);
  const long long first = last - static_cast<long long>(run.reportWindow.size() - 1) + 1;
  StoredLines lines = ReadStoredLines(store, first, last, run.settings.log.value, storedTo);
  return AnalyseLines(run, [&lines](std::string_view& block) { return lines.Next(block); },
                      StoredWindowStamps(first, last));
}

WindowModel AnalyseLines(const RunSettings& run, const LineBlocks& lines, const TextList& reportWindow) {
  const Vocabulary vocabulary = ChooseVocabulary(run.settings.language.value);
  const int sysopColumn = SysopColumnOf(run.settings.language.value);
  const WorkingFiles working = WorkingFilesOf(run);
  const std::string& transfersFile = working.transfers;
  Window window = ExtractWindowFrom(lines, working.window, reportWindow, vocabulary, sysopColumn, transfersFile);
  ConsoleLine("Analizing (pass #1 of 3), wait...");
  CallSessions sessions = SummariseCalls(window, vocabulary, sysopColumn, transfersFile);
  ConsoleLine("Analizing (pass #2 of 3), wait...");
  std::vector<Link> links = BuildLinkList(sessions.texts, sessions.calls, window.dialled);
  ConsoleLine("Analizing (pass #3 of 3), wait...");
  links = GatherLinkTransfers(std::move(links), sessions.transfers, sessions.lastSplit, vocabulary, sessions.texts);
  if (sessions.transfers.Spilled()) RemoveFile(sessions.transfers.spillFile);
  return WindowModel{window.file, std::move(sessions.texts), std::move(sessions.calls), std::move(links)};
}

void WriteReports(const WindowModel& model, const RunSettings& run) {
  using Writer = void (*)(const WindowModel&, const ReportFrame&, const std::string&);
  // The order in which the reports are written, by report number.
  static const std::pair<int, Writer> kReports[] = {
      {1, WriteSummaryReport}, {2, WriteHistoryReport}, {4, WriteFilesReport},  {3, WriteFileTypesReport},
      {6, WriteSysopReport},   {7, WriteMailerReport},  {5, WriteTopTensReport},
  };
  ConsoleLine("Generating statistics, wait...");
  const ReportFrame frame{run.reportDay, std::string(kBanner)};
  for (const auto& [report, write] : kReports) {
    // A report switched off is not written at all, so a file named by its digit stays as it is.
    if (!ReportSwitchedOff(run.settings, report)) write(model, frame, run.reportName[report]);
  }
}

namespace {

// What the store holds by month, and the window's days against as many before them.
SiteHistory HistoryOfStore(HistoryStore& store, const RunSettings& run) {
  SiteHistory history;
  std::vector<PeriodTotals> months;
  for (const MonthTotals& month : store.MonthlyTotals()) {
    months.push_back({month.year, month.month, 1, month.calls, month.sessions, month.bytesIn, month.bytesOut});
  }
  history.periods = SitePeriods(months);
  history.days = static_cast<long long>(run.reportWindow.size()) - 1;
  const long long last = DaysFromCivil(run.endDay);
  const long long first = last - history.days + 1;
  for (const DayTotals& day : store.DailyTotals()) {
    PeriodTotals* sum = day.day >= first && day.day <= last                   ? &history.window
                        : day.day >= first - history.days && day.day < first ? &history.before
                                                                             : nullptr;
    if (sum == nullptr) continue;
    sum->calls += day.calls;
    sum->sessions += day.sessions;
    sum->bytesIn = HeldSum(sum->bytesIn, day.bytesIn);
    sum->bytesOut = HeldSum(sum->bytesOut, day.bytesOut);
  }
  return history;
}

}  // namespace

void WriteWebPageIfNamed(const WindowModel& model, const RunSettings& run, HistoryStore* store) {
  const std::string& page = run.pageName;
  if (page.empty()) return;
  SiteOptions options;
  options.title = TrimBlanks(run.settings.htmlTitle.value).empty() ? run.settings.log.value
                                                                   : run.settings.htmlTitle.value;
  for (int report = 1; report <= 7; ++report) {
    SitePlace place = run.settings.htmlReports.value[static_cast<std::size_t>(report)];
    if (place == SitePlace::kDefault) place = ReportSwitchedOff(run.settings, report) ? SitePlace::kNone : SitePlace::kIndex;
    // The call history and the files list grow with every call: they have pages of their own.
    if (place == SitePlace::kIndex && (report == 2 || report == 4)) place = SitePlace::kPage;
    // Left to the site, the reports of a node of many links go to pages of their own.
    options.reports[static_cast<std::size_t>(report)] =
        place == SitePlace::kNone    ? ReportPlace::kNone
        : place == SitePlace::kPage  ? ReportPlace::kPage
        : run.settings.htmlReports.value[static_cast<std::size_t>(report)] == SitePlace::kDefault
            ? ReportPlace::kIndexWhenShort
            : ReportPlace::kIndex;
  }
  if (store != nullptr) options.history = HistoryOfStore(*store, run);
  options.made = LocalNow();
  options.today = run.today;
  const PageWords& words =
      WordsOf(run.settings.language.value == Language::kEnglish ? PageLanguage::kEnglish : PageLanguage::kRussian);
  WriteWebSite(model, run, page, options, words);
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

void PrintUsage() {
  static const char* const kUsage[] = {
      "Usage: quilo [/V] [OFFSET]",
      "       quilo --export json|csv [FROM [TO]]",
      "       quilo --history",
      "       quilo --help | --version",
      "",
      "Writes seven statistics reports over the days of a FidoNet mailer's log.",
      "",
      "  OFFSET  the report window ends OFFSET days before today (1: yesterday)",
      "  /V      open the call browser after the reports, before or after OFFSET",
      "",
      "Quilo reads QUILO.CFG from the current directory: LOG names the log, DAYS the",
      "days of the window, TEMP the directory for scratch files.",
      "The reports go to quilo1.out .. quilo7.out in the current directory, or to the",
      "names that OUTSTAT1 .. OUTSTAT7 give (DATE: yyyymmdd.ouN, OFF: no report);",
      "ALLSTAT names a file that joins them, HTMLSTAT the index page of a web site with",
      "charts, the reports and a page per link (DATE: yyyymmdd.htm). HISTORY names a",
      "store that keeps every line of the log, so that the window reaches past the",
      "lines cut away; --history shows and checks it, --export writes the calls of",
      "the days from FROM to TO (yyyy-mm-dd) to stdout. See quilo(1).",
  };
  for (const char* line : kUsage) ConsoleLine(line);
}

// The settings of a command other than a run: QUILO.CFG read and its findings
// printed as a run prints them; a refusal ends the command.
std::optional<RunSettings> SettleCommand(const CivilDate& today) {
  const ReadSettings read = ReadConfiguration("QUILO.CFG");
  for (const Finding& finding : read.findings) ConsoleError(FindingLine(finding));
  if (HasRefusal(read.findings)) return std::nullopt;
  return SettleRun(read.settings, "", today);
}

// A count with its thousands grouped: 1,234,567.
std::string Grouped(long long number) {
  return std::string(TrimBlanks(FormatPicture(number, "###,###,###,###,###")));
}

// --history: what the store holds, and SQLite's check and the store's own.
int ShowHistory(const CivilDate& today) {
  std::optional<RunSettings> run = SettleCommand(today);
  if (!run) return 255;
  const std::string& name = run->settings.history.value;
  if (name.empty()) throw HostError("QUILO.CFG: HISTORY names no store, so there is no history to show");
  HistoryStore store(name, HistoryStore::Access::kRead, MaintenanceSettingsOf(*run).lockWaitSeconds);
  // A damaged store is named, never mended: the faults go first, and nothing is counted over them.
  const std::vector<std::string> faults = store.Check();
  for (const std::string& fault : faults) ConsoleError(name + ": damaged: " + fault);
  if (!faults.empty()) return 255;
  const HistorySummary summary = store.Summary();
  ConsoleLine("History store " + name);
  if (summary.firstDay) {
    ConsoleLine("Days:  " + FormatIsoDate(CivilFromDays(*summary.firstDay)) + " to " +
                FormatIsoDate(CivilFromDays(*summary.lastDay)) + ", " + std::to_string(summary.days) +
                " days stored, " + Grouped(summary.lines) + " lines");
  } else {
    ConsoleLine("Days:  none stored yet");
  }
  ConsoleLine("Calls: " + Grouped(summary.calls) + " closed calls of " +
              Grouped(summary.links) + " links");
  ConsoleLine("Size:  " + Grouped(summary.fileBytes) + " bytes");
  ConsoleLine("Check: sound (SQLite's integrity check, every day's lines and calls)");
  return 0;
}

// --export json|csv [FROM [TO]]: the calls of the days from FROM to TO (FROM
// alone: to today; neither: the report window), from the store when there is
// one, else from the log.
int ExportHistory(const std::vector<std::string_view>& words, const CivilDate& today) {
  auto usage = [](const std::string& why) {
    ConsoleError("quilo --export: " + why + "; usage: quilo --export json|csv [FROM [TO]], days as yyyy-mm-dd");
    return 2;
  };
  if (words.empty() || words.size() > 3) return usage("one format and at most two days");
  ExportFormat format = ExportFormat::kJson;
  if (words[0] == "csv") {
    format = ExportFormat::kCsv;
  } else if (words[0] != "json") {
    return usage("\"" + std::string(words[0]) + "\" is neither json nor csv");
  }
  std::optional<long long> days[2];
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::optional<CivilDate> date = ParseIsoDate(words[i]);
    if (!date) return usage("\"" + std::string(words[i]) + "\" is no day");
    days[i - 1] = DaysFromCivil(*date);
  }
  QuietConsole();
  std::optional<RunSettings> run = SettleCommand(today);
  if (!run) return 255;
  long long last = days[1] ? *days[1] : days[0] ? DaysFromCivil(today) : DaysFromCivil(run->endDay);
  long long first = days[0] ? *days[0] : last - static_cast<long long>(run->reportWindow.size() - 1) + 1;
  if (first > last) return usage("FROM comes after TO");
  const std::string& log = run->settings.log.value;
  if (!FileExists(log)) throw HostError("Cannot read the log", log, "no such file");
  std::optional<WindowModel> model;
  if (const std::string& name = run->settings.history.value; !name.empty()) {
    HistoryStore store(name, HistoryStore::Access::kAdd, MaintenanceSettingsOf(*run).lockWaitSeconds);
    HistoryAddition addition = AddToHistory(store, *run, run->today);
    StoredLines lines = ReadStoredLines(store, first, last, log, addition.storedTo);
    model.emplace(AnalyseLines(*run, [&lines](std::string_view& block) { return lines.Next(block); },
                               StoredWindowStamps(first, last)));
  } else {
    TextReader reader(log);
    model.emplace(AnalyseLines(*run, [&reader](std::string_view& block) { return reader.NextBlock(block); },
                               StoredWindowStamps(first, last)));
  }
  std::string text = ExportCalls(*model, first, last, format, ChooseVocabulary(run->settings.language.value));
  RemoveScratchFiles({model->windowFile});
  WriteStandardOutput(text);
  return 0;
}

}  // namespace

int RunQuilo(std::string_view commandTail, const CivilDate& today) {
  return RunCommand([&] { return RunSteps(commandTail, today); });
}

int RunCommand(const std::function<int()>& command) {
  try {
    return command();
  } catch (const EndedBySignal& ended) {
    ConsoleError(ended.what());
    return 128 + ended.signalNumber;
  } catch (const HostError& error) {
    ConsoleError(error.what());
    // QUILO.CFG is read first, so a failed run without one failed on it.
    if (!NameExists("QUILO.CFG")) ConsoleError(StartingHint());
  } catch (const std::bad_alloc&) {
    ConsoleError("Out of memory");
  } catch (const std::exception& error) {
    ConsoleError(error.what());
  }
  return 255;
}

int RunQuiloMain(int argc, char** argv) {
  IgnoreFileSizeLimitSignal();
  // Only a command line of that one word asks for help or the version: any other
  // one, "--help 1" included, keeps its meaning of an offset and /V.
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    PrintUsage();
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    ConsoleLine(kBanner);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--history") return RunCommand([] { return ShowHistory(LocalToday()); });
  if (argc >= 2 && std::string_view(argv[1]) == "--export") {
    std::vector<std::string_view> words(argv + 2, argv + argc);
    return RunCommand([&words] { return ExportHistory(words, LocalToday()); });
  }
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return RunQuilo(tail, LocalToday());
}
