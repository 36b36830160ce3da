#include "reports/sysops.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/cp866.hpp"
#include "text/strings.hpp"

void WriteSysopReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const std::string kHead[] = {
      Cp866("┌───────────────────────┬────────────────────────────────┬────────────────────┐"),
      Cp866("│ Address               │ SysOp                          │ Phone              │"),
      Cp866("├───────────────────────┼────────────────────────────────┼────────────────────┤"),
  };
  static const std::string kBottom =
      Cp866("└───────────────────────┴────────────────────────────────┴────────────────────┘");
  static const std::string kBar = Cp866("│");
  static const std::string kBarBlank = kBar + " ";

  TextWriter report(file);
  WriteReportTitle(report, "> Information about SysOps (", frame);
  for (const std::string& line : kHead) report.WriteLine(line);
  for (const Link& link : model.links) {
    const Call& call = FirstCallOf(model, link);
    report.WriteLine(kBarBlank + FitColumn(model.Text(call.address), 22) + kBarBlank +
                     FitColumn(model.Text(call.sysop), 31) + kBarBlank + FitColumn(model.Text(call.phone), 18) + " " +
                     kBar);
  }
  report.WriteLine(kBottom);
  CloseReport(report, frame);
}
