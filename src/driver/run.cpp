#include "driver/run.hpp"

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "analysis/call_summaries.hpp"
#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "analysis/model.hpp"
#include "analysis/window_extraction.hpp"
#include "driver/finishing.hpp"
#include "host/clock.hpp"
#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/process.hpp"
#include "maintenance/log_maintenance.hpp"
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
#include "settings/report_window.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/strings.hpp"

namespace {

MaintenanceSettings MaintenanceSettingsOf(const RunSettings& run) {
  const Settings& s = run.settings;
  return MaintenanceSettings{s.log.value,  ScratchName(run, ""), s.cutLog.value,  s.arcLog.value,
                             s.arc.value,  s.arcPath.value,      s.arcFile.value, run.dateTag};
}

// Steps that end in a normal end of the run, or in 128 + the number of a
// signal that ended the browser; a failure leaves by HostError.
int RunSteps(std::string_view commandTail, const CivilDate& today) {
  const ReadSettings read = ReadConfiguration("QUILO.CFG");
  for (const Finding& finding : read.findings) ConsoleError(FindingLine(finding));
  if (HasRefusal(read.findings)) return 255;
  const RunSettings run = SettleRun(read.settings, commandTail, today);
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
  const WindowModel model = AnalyseLog(run);
  WriteReports(model, run);
  WriteWebPageIfNamed(model, run);

  if (BrowserWanted(run)) {
    // Told to end while browsing: the scratch files go, and nothing of the
    // log is touched.
    int signalNumber = RunCallBrowser(model, BrowserFrame{std::string(kBanner), ScratchName(run, "quilox.ttt")});
    if (signalNumber != 0) {
      RemoveScratchFiles({model.windowFile});
      return 128 + signalNumber;
    }
  }
  FinishOutputFiles(run, {model.windowFile});

  MaintainLog(MaintenanceSettingsOf(run), LocalToday());
  return 0;
}

}  // namespace

WindowModel AnalyseLog(const RunSettings& run) {
  const Vocabulary vocabulary = ChooseVocabulary(run.settings.language.value);
  const int sysopColumn = SysopColumnOf(run.settings.language.value);
  const std::string transfersFile = ScratchName(run, "quilo.lnk");
  Window window = ExtractWindow(run.settings.log.value, ScratchName(run, "quilo.tmp"), run.reportWindow, vocabulary,
                                sysopColumn, transfersFile);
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

void WriteWebPageIfNamed(const WindowModel& model, const RunSettings& run) {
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
      "charts, the reports and a page per link (DATE: yyyymmdd.htm). See quilo(1).",
  };
  for (const char* line : kUsage) ConsoleLine(line);
}

}  // namespace

int RunQuilo(std::string_view commandTail, const CivilDate& today) {
  try {
    return RunSteps(commandTail, today);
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
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return RunQuilo(tail, LocalToday());
}
