#include "reports/mailers.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

void WriteMailerReport(RunState& run) {
  static const std::string kHead[] = {
      Cp866("┌───────────────────────┬─────────────────────────────────────────────────────┐"),
      Cp866("│ Address               │ Mailer                                              │"),
      Cp866("├───────────────────────┼─────────────────────────────────────────────────────┤"),
  };
  static const std::string kBottom =
      Cp866("└───────────────────────┴─────────────────────────────────────────────────────┘");
  static const std::string kBar = Cp866("│");
  static const std::string kBarBlank = kBar + " ";

  TextWriter report(ReportName(run, 7));
  std::vector<SessionRecord> first = FirstSessionOfEachLink(run);
  WriteReportTitle(report, "> Mailers usage (", run);
  for (const std::string& line : kHead) report.WriteLine(line);
  for (std::int32_t k = 1; k <= run.linkCount; ++k) {
    const SessionRecord& record = first[k];
    report.WriteLine(kBarBlank + FitColumn(record.address, 22) + kBarBlank + FitColumn(record.mailer, 52) + kBar);
  }
  report.WriteLine(kBottom);
  CloseReport(report, run);
}
