#include "reports/sysops.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

void WriteSysopReport(RunState& run) {
  static const std::string kHead[] = {
      Cp866("┌───────────────────────┬────────────────────────────────┬────────────────────┐"),
      Cp866("│ Address               │ SysOp                          │ Phone              │"),
      Cp866("├───────────────────────┼────────────────────────────────┼────────────────────┤"),
  };
  static const std::string kBottom =
      Cp866("└───────────────────────┴────────────────────────────────┴────────────────────┘");
  static const std::string kBar = Cp866("│");
  static const std::string kBarBlank = kBar + " ";

  TextWriter report(ReportName(run, 6));
  std::vector<SessionRecord> first = FirstSessionOfEachLink(run);
  WriteReportTitle(report, "> Information about SysOps (", run);
  for (const std::string& line : kHead) report.WriteLine(line);
  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    const SessionRecord& record = first[k];
    report.WriteLine(kBarBlank + FitColumn(record.address, 22) + kBarBlank + FitColumn(record.sysop, 31) + kBarBlank +
                     FitColumn(record.phone, 18) + " " + kBar);
  }
  report.WriteLine(kBottom);
  CloseReport(report, run);
}
