#include "driver/finishing.hpp"

#include <cstring>
#include <string>
#include <string_view>

#include "host/files.hpp"
#include "host/staged_outputs.hpp"
#include "settings/report_window.hpp"

namespace quilo {

namespace {

// Copies a report into the joined file as its lines read: each line followed by
// CR LF, a last line without a line end given one, a final Ctrl-Z left out. A
// report of the run's own already ends its every line so: its blocks go over as
// they are, without a copy of the whole text in memory.
void CopyReportLines(TextReader& report, TextWriter& joined) {
  std::string_view block;
  while (report.NextBlock(block)) {
    std::size_t from = 0;  // the block's bytes before it are written
    for (std::size_t at = 0;;) {
      const void* lf = std::memchr(block.data() + at, '\n', block.size() - at);
      if (lf == nullptr) break;
      const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
      if (end == 0 || block[end - 1] != '\r') {  // a line ended by LF alone
        joined.Write(block.substr(from, end - from));
        joined.Write("\r\n");
        from = end + 1;
      }
      at = end + 1;
    }
    joined.Write(block.substr(from));
    if (block.back() != '\n') joined.Write("\r\n");  // the file's last line, which lacked its line end
  }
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

// The joined file is written under a new name and takes its place when closed,
// so ALLSTAT may name a report that is read into it. A report on a device or a
// FIFO has no part, as one switched off: what it took cannot be read back
// (/dev/null kept nothing, a FIFO's reader took it away). With `reports`, each
// report is read from where its new text waits, and the joined file waits in
// `into`. A report that is off unless named (the failed calls) has no part while
// it is off, so that the joined file of a QUILO.CFG that does not name it stays as it was.
void JoinReports(const RunSettings& run, const StagedOutputs* reports, StagedOutputs* into) {
  if (run.settings.allStat.value.empty()) return;
  TextWriter joined(JoinedName(run), into);
  for (const ReportKey& report : kReportKeys) {
    if (!report.onWhenAbsent && ReportSwitchedOff(run.settings, report.number)) continue;
    const std::string& name = run.reportName[static_cast<std::size_t>(report.number)];
    if (!ReportSwitchedOff(run.settings, report.number) && !WrittenInPlace(name)) {
      TextReader file(reports != nullptr ? reports->Current(name) : name);
      CopyReportLines(file, joined);
    }
    joined.Write("\r\n");
  }
  joined.Close();
}

}  // namespace

void FinishOutputFiles(const RunSettings& run, StagedOutputs* staged) { JoinReports(run, staged, staged); }

void FinishOutputFiles(const RunSettings& run, const StagedOutputs& reports, StagedOutputs& into) {
  JoinReports(run, &reports, &into);
}

}  // namespace quilo
