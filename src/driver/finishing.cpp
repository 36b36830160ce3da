#include "driver/finishing.hpp"

#include <string>

#include "host/files.hpp"
#include "host/staged_outputs.hpp"
#include "settings/report_window.hpp"

namespace quilo {

namespace {

// The reports that are on, in the order of their numbers, each followed by one empty line.
// The text is put together before ALLSTAT is created, so that ALLSTAT may name a report.
// A report on a device or a FIFO has no part, as one switched off: what it took
// cannot be read back (/dev/null kept nothing, a FIFO's reader took it away).
// With `staged`, each report is read from where its new text waits. A report
// that is off unless named (the failed calls) has no part while it is off, so
// that the joined file of a QUILO.CFG that does not name it stays as it was.
std::string JoinedReports(const RunSettings& run, const StagedOutputs* staged) {
  std::string joined;
  for (const ReportKey& report : kReportKeys) {
    if (!report.onWhenAbsent && ReportSwitchedOff(run.settings, report.number)) continue;
    const std::string& name = run.reportName[static_cast<std::size_t>(report.number)];
    if (!ReportSwitchedOff(run.settings, report.number) && !WrittenInPlace(name)) {
      TextReader file(staged != nullptr ? staged->Current(name) : name);
      std::string line;
      while (file.ReadLine(line)) joined += line + "\r\n";
    }
    joined += "\r\n";
  }
  return joined;
}

// The name ALLSTAT is written under: that of a report that is on when ALLSTAT
// names its file, so that it replaces that report's new text even while the
// report waits under a name of its own and the file is not there yet.
std::string JoinedName(const RunSettings& run) {
  const std::string& allStat = run.settings.allStat.value;
  const FilePlace place = PlaceOf(allStat);
  for (const ReportKey& report : kReportKeys) {
    const std::string& name = run.reportName[static_cast<std::size_t>(report.number)];
    if (!ReportSwitchedOff(run.settings, report.number) && SameFile(PlaceOf(name), place)) return name;
  }
  return allStat;
}

}  // namespace

void FinishOutputFiles(const RunSettings& run, StagedOutputs* staged) {
  const std::string& allStat = run.settings.allStat.value;
  if (allStat.empty()) return;
  std::string joined = JoinedReports(run, staged);
  TextWriter joinedFile(JoinedName(run), staged);
  joinedFile.Write(joined);
  joinedFile.Close();
}

}  // namespace quilo
