#include "driver/finishing.hpp"

#include <string>

#include "analysis/link_transfers.hpp"
#include "analysis/window_extraction.hpp"
#include "host/files.hpp"
#include "text/strings.hpp"

namespace {

// A report switched off was written to the one-digit name of its number.
bool SwitchedOff(const RunState& run, int report) {
  return UpperCaseText(run.settings.slot[ReportSlot(report)]) == std::to_string(report);
}


// The reports that are on, in the order 1 to 7, each followed by one empty line.
// The text is put together before ALLSTAT is created, so that ALLSTAT may name a report.
std::string JoinedReports(const RunState& run) {
  std::string joined;
  for (int report = 1; report <= 7; ++report) {
    if (!SwitchedOff(run, report)) {
      TextReader file(run.settings.slot[ReportSlot(report)]);
      std::string line;
      while (file.ReadLine(line)) joined += line + "\r\n";
    }
    joined += "\r\n";
  }
  return joined;
}

}  // namespace

void RemoveScratchFiles(RunState& run) {
  for (std::int32_t n = 1; n <= run.callCount; ++n) RemoveFile(CallFileName(run, n));
  // A link without transfers has no transfer log: an empty one makes every name there to delete.
  for (std::int32_t n = 1; n <= run.linkCount; ++n) TextWriter(LinkFileName(run, n)).Close();
  for (std::int32_t n = 1; n <= run.linkCount; ++n) RemoveFile(LinkFileName(run, n));
  for (const char* name : {"quilo.tmp", "quilo.cal", "quilo.ses", "quilo.top"}) RemoveFile(ScratchName(run, name));
}

void FinishOutputFiles(RunState& run) {
  RemoveScratchFiles(run);
  for (int report = 1; report <= 7; ++report) {
    if (SwitchedOff(run, report)) RemoveFile(run.settings.slot[ReportSlot(report)]);
  }
  const std::string& allStat = run.settings.slot[kAllStat];
  if (allStat.empty()) return;
  std::string joined = JoinedReports(run);
  TextWriter joinedFile(allStat);
  joinedFile.Write(joined);
  joinedFile.Close();
}
