#include "driver/commands.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/history_commands.hpp"
#include "driver/run.hpp"
#include "host/clock.hpp"
#include "host/console.hpp"
#include "host/file_names.hpp"
#include "host/host_error.hpp"
#include "host/process.hpp"
#include "settings/command_line.hpp"

namespace quilo {

namespace {

/// What --version prints: the program's name and its version, as GNU tools give them.
constexpr std::string_view kVersionLine = "quilo " QUILO_VERSION;

void PrintUsage(void (*print)(std::string_view)) {
  static const char* const kUsage[] = {
      "Usage: quilo [-c FILE] [-q] [/V] [OFFSET]",
      "       quilo [-c FILE] [-q] --check [OFFSET]",
      "       quilo [-c FILE] [-q] [/V] [--check] PERIOD",
      "       quilo [-c FILE] --export json|csv|summary [FROM [TO]]",
      "       quilo [-c FILE] --history",
      "       quilo --help | --version",
      "",
      "Writes seven statistics reports over the days of a FidoNet mailer's log.",
      "",
      "  OFFSET   the report window ends OFFSET days before today (1: yesterday)",
      "  /V       open the call browser after the reports, before or after OFFSET",
      "  PERIOD   the window in place of DAYS and OFFSET: --from DAY [--to DAY] (DAY",
      "           yyyy-mm-dd; no --to: today), --days N [OFFSET], --month [yyyy-mm|last]",
      "           (none: this month to today), --week [last] (weeks begin on Monday)",
      "  -q, /Q   quiet, for cron: nothing on stdout; warnings and failures on stderr",
      "  -c FILE, --config FILE",
      "           read FILE instead of QUILO.CFG and run in FILE's directory, as if",
      "           started there: the names in FILE and the reports are taken from there",
      "  --check  read QUILO.CFG, name every mistake with its line and say what a",
      "           run would do, touching nothing (exit 0 sound, 1 warnings, 255 refused)",
      "",
      "Quilo reads QUILO.CFG from the current directory: LOG names the log, DAYS the",
      "days of the window, TEMP the directory for scratch files.",
      "The reports go to quilo1.out .. quilo8.out in the current directory, or to the",
      "names that OUTSTAT1 .. OUTSTAT8 give (DATE: yyyymmdd.ouN, OFF: no report);",
      "report 8, the failed calls, is off unless a line OUTSTAT8 names it.",
      "ALLSTAT names a file that joins them, HTMLSTAT the index page of a web site with",
      "charts, the reports and a page per link (DATE: yyyymmdd.htm). HISTORY names a",
      "store that keeps every line of the log, so that the window reaches past the",
      "lines cut away; --history shows and checks it. --export writes to stdout the",
      "calls (json, csv) or the figures (summary) of the days from FROM to TO",
      "(yyyy-mm-dd; none: the window of DAYS). See quilo(1).",
  };
  for (const char* line : kUsage) print(line);
}

// -c FILE: the run takes place in the file's directory, as if started there, so
// that the relative names in the file, and the reports' default names, are taken
// from beside it. A file that cannot be read refuses the run in the directory it
// was started in, before anything is touched; nothing when there is no -c.
std::optional<std::string> EnterTheConfigurationDirectory(const std::string& given, ConfigurationFile& configuration) {
  if (given.empty()) return std::nullopt;
  if (const std::string reason = UnreadableReason(given); !reason.empty()) {
    return "Cannot read the settings (-c " + given + "): " + reason;
  }
  const std::string directory(DirectoryPartOf(given));
  try {
    if (!directory.empty()) ChangeDirectory(directory);
  } catch (const HostError& error) {
    return std::string(error.what());
  }
  configuration = ConfigurationFile{given.substr(directory.size()), given};
  return std::nullopt;
}

}  // namespace

int RunQuiloMain(int argc, char** argv) {
  IgnoreFileSizeLimitSignal();
  const Arguments arguments = ReadArguments(std::vector<std::string>(argv + 1, argv + argc));
  switch (arguments.mode) {
    case Arguments::Mode::kHelp: PrintUsage(ConsoleLine); return kExitDone;
    case Arguments::Mode::kVersion: ConsoleLine(kVersionLine); return kExitDone;
    case Arguments::Mode::kRefused:
      // Nothing is touched for a switch that may have meant anything.
      ConsoleError("quilo: " + arguments.refused);
      PrintUsage(ConsoleError);
      return kExitUsage;
    default: break;
  }
  // A period that names no days refuses the run, as a switch that Quilo does not take would.
  const ReportPeriod period = ReadPeriod(arguments.period, LocalToday());
  if (!period.refused.empty()) {
    ConsoleError("quilo: " + period.refused);
    return kExitUsage;
  }
  ConfigurationFile configuration;
  if (std::optional<std::string> refused = EnterTheConfigurationDirectory(arguments.configuration, configuration)) {
    ConsoleError(*refused);
    return kExitFailure;
  }
  switch (arguments.mode) {
    case Arguments::Mode::kCheck:
      if (arguments.quiet) QuietConsole();
      return CheckQuilo(arguments.tail, LocalToday(), configuration, period);
    case Arguments::Mode::kHistory:
      return RunCommand([&configuration] { return ShowHistory(LocalToday(), configuration); }, configuration);
    case Arguments::Mode::kExport: {
      std::vector<std::string_view> words(arguments.rest.begin(), arguments.rest.end());
      return RunCommand([&] { return ExportHistory(words, LocalToday(), configuration); }, configuration);
    }
    default: break;
  }
  if (arguments.quiet) QuietConsole();
  return RunQuilo(arguments.tail, LocalToday(), configuration, period);
}

}  // namespace quilo
