#include "reports/files_list.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/clock_text.hpp"
#include "text/cp866.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Everything that carries over from one row to the next while the list is written.
struct ListState {
  std::string addressField;
  bool addressShown = false;
  bool separatorDue = false;
};

void WriteFileRow(TextWriter& report, ListState& list, const WindowModel& model, const FileRow& row) {
  static const std::string kBar = Cp866("│");
  // An empty time still fills its column, so that the frame stays in line.
  report.WriteLine(kBar + " " + list.addressField + " " + kBar + " " + PadRight(model.Text(row.time), 8) + " " + kBar +
                   " " + row.direction + " " + std::string(row.name.data(), row.name.size()) + " " + kBar + " " +
                   BytesCell(row.size) + " " + kBar + std::string(row.rate.data(), row.rate.size()) + kBar);
  list.addressShown = true;
  list.separatorDue = true;
  list.addressField = Blanks(22);
}

void WriteSummaryRow(TextWriter& report, ListState& list, const std::string& kindCell, MailSum sum) {
  static const std::string kBar = Cp866("│");
  if (sum.seconds == 0) sum.seconds = 1;
  if (list.addressShown) list.addressField = Blanks(22);
  report.WriteLine(kBar + " " + list.addressField + " " + kBar + " " + FormatClock(sum.seconds) + kindCell +
                   BytesCell(sum.bytes) + " " + kBar + RateText(std::to_string(sum.bytes / sum.seconds)) + kBar);
  list.addressShown = true;
  list.separatorDue = true;
}

}  // namespace

void WriteFilesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const std::string kTop =
      Cp866("┌────────────────────────┬──────────┬──────────────────────┬─────────────┬────┐");
  static const std::string kHead =
      Cp866("│ Address                │ Time     │ Name                 │ Size        │CPS │");
  static const std::string kSeparator =
      Cp866("├────────────────────────┼──────────┼──────────────────────┼─────────────┼────┤");
  static const std::string kBottom =
      Cp866("└────────────────────────┴──────────┴──────────────────────┴─────────────┴────┘");
  static const std::string kKindCells[3] = {
      Cp866(" │   netmail            │ "),
      Cp866(" │   arcmail            │ "),
      Cp866(" │   tics               │ "),
  };

  TextWriter report(file);
  WriteReportTitle(report, "> Transfered files list (", frame);
  report.WriteLine(kTop);
  report.WriteLine(kHead);
  report.WriteLine(kSeparator);

  ListState list;
  for (const Link& link : model.links) {
    const LinkTransfers& transfers = link.transfers;
    list.addressField = FitColumn(link.address, 22);
    // A link without transfer lines shows nothing, not even the separator before its group.
    if (transfers.logged && list.separatorDue) {
      report.WriteLine(kSeparator);
      list.separatorDue = false;
    }
    for (const FileRow& row : transfers.rows) WriteFileRow(report, list, model, row);
    for (int kind : {kNetmail, kArcmail, kTics}) {
      if (transfers.mail[kind].bytes > 0) WriteSummaryRow(report, list, kKindCells[kind], transfers.mail[kind]);
    }
    list.addressShown = false;
  }
  report.WriteLine(kBottom);
  CloseReport(report, frame);
}
