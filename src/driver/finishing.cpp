#include "driver/finishing.hpp"

#include <string>

#include "host/files.hpp"
#include "settings/report_window.hpp"

namespace quilo {

namespace {

// The reports that are on, in the order 1 to 7, each followed by one empty line.
// The text is put together before ALLSTAT is created, so that ALLSTAT may name a report.
// A report on a device or a FIFO has no part, as one switched off: what it took
// cannot be read back (/dev/null kept nothing, a FIFO's reader took it away).
std::string JoinedReports(const RunSettings& run) {
  std::string joined;
  for (int report = 1; report <= 7; ++report) {
    if (!ReportSwitchedOff(run.settings, report) && !WrittenInPlace(run.reportName[report])) {
      TextReader file(run.reportName[report]);
      std::string line;
      while (file.ReadLine(line)) joined += line + "\r\n";
    }
    joined += "\r\n";
  }
  return joined;
}

}  // namespace

void FinishOutputFiles(const RunSettings& run) {
  const std::string& allStat = run.settings.allStat.value;
  if (allStat.empty()) return;
  std::string joined = JoinedReports(run);
  TextWriter joinedFile(allStat);
  joinedFile.Write(joined);
  joinedFile.Close();
}

}  // namespace quilo
