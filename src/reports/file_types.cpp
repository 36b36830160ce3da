#include "reports/file_types.hpp"

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/numbers.hpp"

namespace quilo {

namespace {

// The report's columns: netmail, arcmail and other, each received then sent.
constexpr int kColumns[6] = {kNetmailIn, kNetmailOut, kArcmailIn, kArcmailOut, kOtherIn, kOtherOut};

const BoxTable kTable{{
    {{FieldKind::kBlank, 1}, {FieldKind::kText, 22}, {FieldKind::kBlank, 1}},
    {{FieldKind::kKilobytes, 6}, {FieldKind::kBlank, 1}},
    {{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
    {{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
    {{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
    {{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
    {{FieldKind::kKilobytes, 7}, {FieldKind::kBlank, 1}},
}};

// The heads over two lines: the kinds above pairs of columns, then the directions.
const std::vector<std::size_t> kKindWidths = {24, 16, 17, 17};

std::string Row(std::string_view address, const long long (&sums)[6]) {
  return BoxRow(kTable, {address, sums[0], sums[1], sums[2], sums[3], sums[4], sums[5]});
}

}  // namespace

void WriteFileTypesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  report.WriteLine(BoxRule(RuleKind::kTop, kKindWidths));
  report.WriteLine(BoxHead(kKindWidths, {" Address", "  Netmail (kb)", "  Arcmail (kb)", "   Other (kb)"}));
  report.WriteLine(BoxHead(kTable, {"", "   in", "   out", "   in", "   out", "   in", "   out"}));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  long long totals[6] = {};
  for (const Link& link : model.links) {
    long long sums[6] = {};
    for (int c = 0; c < 6; ++c) {
      sums[c] = link.transfers.tally[kColumns[c]];
      totals[c] = HeldSum(totals[c], sums[c]);
    }
    report.WriteLine(Row(link.address, sums));
  }
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  report.WriteLine(Row("", totals));
  report.WriteLine(BoxRule(RuleKind::kBottom, kTable));
  CloseReport(report, frame);
}

}  // namespace quilo
