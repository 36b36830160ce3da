#include "reports/files_list.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"

namespace quilo {

namespace {

// A file's row: the address on the link's first row only, the time, the
// direction and name, the size and the rate as the log gave it.
const BoxTable kFileTable = TextTableOf(FilesColumns(), &FilesColumn::fileFields);

// A kind of mail summed over the link's transfers: its total time, its name, its bytes and their rate.
const BoxTable kMailTable = TextTableOf(FilesColumns(), &FilesColumn::mailFields);

// Everything that carries over from one row to the next while the list is written.
struct ListState {
  std::string addressField;
  bool addressShown = false;
  bool separatorDue = false;
  std::string row;  ///< the text in which each row is put together
};

void WriteFileRow(TextWriter& report, ListState& list, const WindowModel& model, const FileRow& row) {
  BoxRow(list.row, kFileTable,
         {list.addressField, model.Text(row.time), std::string_view(&row.direction, 1),
          std::string_view(row.name.data(), row.name.size()), row.size,
          std::string_view(row.rate.data(), row.rate.size())});
  report.WriteLine(list.row);
  list.addressShown = true;
  list.separatorDue = true;
  list.addressField.clear();
}

void WriteMailRow(TextWriter& report, ListState& list, std::string_view kind, MailSum sum) {
  if (sum.seconds == 0) sum.seconds = 1;
  if (list.addressShown) list.addressField.clear();
  BoxRow(list.row, kMailTable,
         {list.addressField, sum.seconds, kind, sum.bytes, std::to_string(sum.bytes / sum.seconds)});
  report.WriteLine(list.row);
  list.addressShown = true;
  list.separatorDue = true;
}

}  // namespace

std::span<const FilesColumn> FilesColumns() {
  static const FilesColumn kColumns[] = {
      {{{FieldKind::kBlank, 1}, {FieldKind::kText, 22}, {FieldKind::kBlank, 1}},
       {{FieldKind::kBlank, 1}, {FieldKind::kText, 22}, {FieldKind::kBlank, 1}},
       " Address",
       {{&PageWords::address, CellLook::kText, true}}},
      {{{FieldKind::kBlank, 1}, {FieldKind::kText, 8}, {FieldKind::kBlank, 1}},
       {{FieldKind::kBlank, 1}, {FieldKind::kClock, 8}, {FieldKind::kBlank, 1}},
       " Time",
       {{&PageWords::date}, {&PageWords::duration}}},
      {{{FieldKind::kBlank, 1},
        {FieldKind::kText, 1},
        {FieldKind::kBlank, 1},
        {FieldKind::kText, 18},
        {FieldKind::kBlank, 1}},
       {{FieldKind::kText, 22}},
       " Name",
       {{&PageWords::transferDirection, CellLook::kCode}, {&PageWords::name}}},
      {{{FieldKind::kBlank, 1}, {FieldKind::kBytes, 11}, {FieldKind::kBlank, 1}},
       {{FieldKind::kBlank, 1}, {FieldKind::kBytes, 11}, {FieldKind::kBlank, 1}},
       " Size",
       {{&PageWords::size, CellLook::kFigure}}},
      {{{FieldKind::kText, 4}}, {{FieldKind::kRateText, 4}}, "CPS", {{&PageWords::cps, CellLook::kFigure}}},
  };
  return kColumns;
}

void WriteFilesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  static const std::string_view kKinds[3] = {"   netmail", "   arcmail", "   tics"};

  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  report.WriteLine(BoxRule(RuleKind::kTop, kFileTable));
  static const std::vector<std::string_view> kHeads = TextHeadsOf(FilesColumns());
  report.WriteLine(BoxHead(kFileTable, kHeads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kFileTable));

  ListState list;
  for (const Link& link : model.links) {
    const LinkTransfers& transfers = link.transfers;
    list.addressField = link.address;
    // A link without transfer lines shows nothing, not even the separator before its group.
    if (transfers.logged && list.separatorDue) {
      report.WriteLine(BoxRule(RuleKind::kMiddle, kFileTable));
      list.separatorDue = false;
    }
    for (const FileRow& row : transfers.rows) WriteFileRow(report, list, model, row);
    for (int kind : {kNetmail, kArcmail, kTics}) {
      if (transfers.mail[kind].bytes > 0) WriteMailRow(report, list, kKinds[kind], transfers.mail[kind]);
    }
    list.addressShown = false;
  }
  report.WriteLine(BoxRule(RuleKind::kBottom, kFileTable));
  CloseReport(report, frame);
}

}  // namespace quilo
