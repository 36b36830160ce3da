#include "driver/run.hpp"

#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "analysis/call_summaries.hpp"
#include "analysis/link_list.hpp"
#include "analysis/link_transfers.hpp"
#include "analysis/window_extraction.hpp"
#include "driver/finishing.hpp"
#include "driver/run_state.hpp"
#include "host/clock.hpp"
#include "host/console.hpp"
#include "host/files.hpp"
#include "host/host_error.hpp"
#include "host/process.hpp"
#include "maintenance/log_archiving.hpp"
#include "maintenance/log_cutting.hpp"
#include "reports/file_types.hpp"
#include "reports/files_list.hpp"
#include "reports/history.hpp"
#include "reports/mailers.hpp"
#include "reports/summary.hpp"
#include "reports/sysops.hpp"
#include "reports/top_tens.hpp"
#include "screen/browser/browser.hpp"
#include "settings/report_window.hpp"
#include "settings/settings.hpp"
#include "settings/vocabulary.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

namespace {

bool BrowserWanted(const RunState& run) {
  return run.viewSwitch == "ON" || UpperAscii(run.settings.slot[kViewer]) == "ON";
}

// Steps that end in a normal end of the run, or in 128 + the number of a
// signal that ended the browser; a failure leaves by HostError.
int RunSteps(RunState& run, std::string_view commandTail, const CivilDate& today) {
  run.banner = std::string(kBanner);
  run.settings = ReadConfiguration("QUILO.CFG");
  run.screenBuffer.assign(4001, 0);
  ReadCommandLine(run, commandTail);
  ComputeReportWindow(run, today);
  CompleteOutputNames(run);
  run.vocabulary = ChooseVocabulary(run.settings);
  run.sysopColumn = SysopColumnOf(run.settings);

  ConsoleLine("");
  ConsoleLine(run.banner);
  const std::string& log = run.settings.slot[kLog];
  if (!FileExists(log)) {
    static const std::string kMissingBefore = Cp866("Файла ");
    static const std::string kMissingAfter = Cp866(" не существует!");
    ConsoleLine(kMissingBefore + log + kMissingAfter);
    return 0;
  }
  ConsoleLine("Reading " + log + "...");
  AnalyseAndReport(run);

  if (BrowserWanted(run)) {
    // Told to end while browsing: the scratch files go, and nothing of the
    // log is touched.
    if (int signalNumber = RunCallBrowser(run); signalNumber != 0) {
      RemoveScratchFiles(run);
      return 128 + signalNumber;
    }
  }
  FinishOutputFiles(run);

  if (MaintenanceDays(run.settings.slot[kCutLog]) > 0) CutLog(run);
  if (MaintenanceDays(run.settings.slot[kArcLog]) > 0) ArchiveLog(run);
  return 0;
}

}  // namespace

void AnalyseAndReport(RunState& run) {
  ExtractWindow(run);  // quilo.tmp, quilo.cal, N.tmp
  ConsoleLine("Analizing (pass #1 of 3), wait...");
  WriteCallSummaries(run);  // quilo.ses
  ConsoleLine("Analizing (pass #2 of 3), wait...");
  BuildLinkList(run);
  ConsoleLine("Analizing (pass #3 of 3), wait...");
  GatherLinkTransfers(run);  // N.lnk

  ConsoleLine("Generating statistics, wait...");
  WriteSummaryReport(run);    // OUTSTAT1, quilo.top
  WriteHistoryReport(run);    // OUTSTAT2
  WriteFilesReport(run);      // OUTSTAT4, the file-type tallies
  WriteFileTypesReport(run);  // OUTSTAT3
  WriteSysopReport(run);      // OUTSTAT6
  WriteMailerReport(run);     // OUTSTAT7
  WriteTopTensReport(run);    // OUTSTAT5
}

namespace {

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
      "ALLSTAT names a file that joins them. See quilo(1).",
  };
  for (const char* line : kUsage) ConsoleLine(line);
}

}  // namespace

int RunQuilo(std::string_view commandTail, const CivilDate& today) {
  RunState run;
  try {
    return RunSteps(run, commandTail, today);
  } catch (const HostError& error) {
    ConsoleError(error.what());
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
