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

// Everything that carries over from one row of a link to the next while its lines are made.
struct ListState {
  std::string addressField;
  bool addressShown = false;
  std::string row;  ///< the text in which each row is put together
};

void WriteFileRow(std::string& lines, ListState& list, const WindowModel& model, const FileRow& row) {
  BoxRow(list.row, kFileTable,
         {list.addressField, model.Text(row.time), std::string_view(&row.direction, 1),
          std::string_view(row.name.data(), row.name.size()), row.size,
          std::string_view(row.rate.data(), row.rate.size())});
  lines += list.row;
  lines += "\r\n";
  list.addressShown = true;
  list.addressField.clear();
}

void WriteMailRow(std::string& lines, ListState& list, std::string_view kind, MailSum sum) {
  if (sum.seconds == 0) sum.seconds = 1;
  if (list.addressShown) list.addressField.clear();
  BoxRow(list.row, kMailTable,
         {list.addressField, sum.seconds, kind, sum.bytes, std::to_string(sum.bytes / sum.seconds)});
  lines += list.row;
  lines += "\r\n";
  list.addressShown = true;
}

const std::string_view kKinds[3] = {"   netmail", "   arcmail", "   tics"};

// A link's lines of the list: the rule that parts it from the rows before when
// they are due one, its files and its mail sums.
void AddLinkLines(std::string& lines, const WindowModel& model, const Link& link, bool separatorDue) {
  const LinkTransfers& transfers = link.transfers;
  ListState list;
  list.addressField = link.address;
  // A link without transfer lines shows nothing, not even the separator before its group.
  if (transfers.logged && separatorDue) {
    lines += BoxRule(RuleKind::kMiddle, kFileTable);
    lines += "\r\n";
  }
  for (const FileRow& row : transfers.rows) WriteFileRow(lines, list, model, row);
  for (int kind : {kNetmail, kArcmail, kTics}) {
    if (transfers.mail[kind].bytes > 0) WriteMailRow(lines, list, kKinds[kind], transfers.mail[kind]);
  }
}

// True when a link shows a row of its own in the list.
bool ShowsRows(const LinkTransfers& transfers) {
  return !transfers.rows.empty() || transfers.mail[kNetmail].bytes > 0 || transfers.mail[kArcmail].bytes > 0 ||
         transfers.mail[kTics].bytes > 0;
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
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  report.WriteLine(BoxRule(RuleKind::kTop, kFileTable));
  static const std::vector<std::string_view> kHeads = TextHeadsOf(FilesColumns());
  report.WriteLine(BoxHead(kFileTable, kHeads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kFileTable));
  // A link's group is parted from the rows before it by a rule once a row came since the last rule.
  std::vector<char> separatorDue(model.links.size());
  bool due = false;
  for (std::size_t k = 0; k < model.links.size(); ++k) {
    const LinkTransfers& transfers = model.links[k].transfers;
    separatorDue[k] = due;
    if (transfers.logged) due = false;
    if (ShowsRows(transfers)) due = true;
  }
  WriteInBlocks(report, frame, model.links.size(), 16, [&](std::size_t k, std::string& lines) {
    AddLinkLines(lines, model, model.links[k], separatorDue[k] != 0);
  });
  report.WriteLine(BoxRule(RuleKind::kBottom, kFileTable));
  CloseReport(report, frame);
}

}  // namespace quilo
