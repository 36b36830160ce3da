/*
 * Writes what each link transferred as a boxed table with totals: netmail, arcmail and other
 * files, each received and sent. One list of columns supplies the table's fields, its lower heads
 * and the tally behind each figure, so a row's sums have to follow the order of that list.
 */
#include "reports/file_types.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/numbers.hpp"

namespace quilo {

namespace {

// Built on the first call, with the address column put before those of FileTypeColumns.
const BoxTable& TextTable() {
  static const BoxTable kTable = [] {
    BoxTable table{{{{FieldKind::kBlank, 1}, {FieldKind::kText, 22}, {FieldKind::kBlank, 1}}}};
    for (const FileTypeColumn& column : FileTypeColumns()) table.columns.push_back(column.fields);
    return table;
  }();
  return kTable;
}

// The heads over two lines: the kinds above pairs of columns, then the directions.
const std::vector<std::size_t> kKindWidths = {24, 16, 17, 17};

// The array reference admits exactly six sums, one per column after the address.
std::string Row(std::string_view address, const long long (&sums)[6]) {
  return BoxRow(TextTable(), {address, sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]});
}

}  // namespace

std::span<const FileTypeColumn> FileTypeColumns() {
  // Netmail, arcmail and other, each received then sent.
  static const FileTypeColumn kColumns[] = {
      {{{FieldKind::kKilobytes, 6}, {FieldKind::kBlank, 1}},
       "   in",
       &PageWords::netmail,
       &PageWords::bytesIn,
       kNetmailIn},
      {{{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
       "   out",
       &PageWords::netmail,
       &PageWords::bytesOut,
       kNetmailOut},
      {{{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
       "   in",
       &PageWords::arcmail,
       &PageWords::bytesIn,
       kArcmailIn},
      {{{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
       "   out",
       &PageWords::arcmail,
       &PageWords::bytesOut,
       kArcmailOut},
      {{{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}}, "   in", &PageWords::other, &PageWords::bytesIn, kOtherIn},
      {{{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
       "   out",
       &PageWords::other,
       &PageWords::bytesOut,
       kOtherOut},
  };
  return kColumns;
}

void WriteFileTypesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  // The upper head joins pairs of columns: 24 is the address's 1 + 22 + 1, 16 is netmail's 7 + 8
  // and the bar between them, 17 is 8 + 8 + 1.
  report.WriteLine(BoxRule(RuleKind::kTop, kKindWidths));
  report.WriteLine(BoxHead(kKindWidths, {" Address", "  Netmail (kb)", "  Arcmail (kb)", "   Other (kb)"}));
  // The address has its head in the line above, so its place here stays empty.
  std::vector<std::string_view> heads = {""};
  for (const FileTypeColumn& column : FileTypeColumns()) heads.push_back(column.textHead);
  report.WriteLine(BoxHead(TextTable(), heads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, TextTable()));
  long long totals[6] = {};
  for (const Link& link : model.links) {
    long long sums[6] = {};
    // The 6 is the number of entries in FileTypeColumns, as are the sizes of both arrays; they
    // have to change together.
    for (std::size_t c = 0; c < 6; ++c) {
      sums[c] = link.transfers.tally[FileTypeColumns()[c].tally];
      totals[c] = HeldSum(totals[c], sums[c]);
    }
    report.WriteLine(Row(link.address, sums));
  }
  report.WriteLine(BoxRule(RuleKind::kMiddle, TextTable()));
  report.WriteLine(Row("", totals));
  report.WriteLine(BoxRule(RuleKind::kBottom, TextTable()));
  CloseReport(report, frame);
}

}  // namespace quilo
