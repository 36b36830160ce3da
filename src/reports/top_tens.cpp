#include "reports/top_tens.hpp"

#include <algorithm>
#include <vector>

#include "host/files.hpp"
#include "reports/layout.hpp"
#include "text/numbers.hpp"
#include "text/strings.hpp"

namespace {

// A link's figures as the rankings take them.
struct Ranked {
  std::string address;
  long long bytesIn = 0;
  long long bytesOut = 0;
  long long onlineSeconds = 0;
  long long cps = 0;
};

const BoxTable kTable{{
    {{FieldKind::kBlank, 1}, {FieldKind::kText, 22}},
    {{FieldKind::kBlank, 1}, {FieldKind::kClock, 8}, {FieldKind::kBlank, 1}},
    {{FieldKind::kBlank, 1}, {FieldKind::kBytes, 15}, {FieldKind::kBlank, 1}},
    {{FieldKind::kBlank, 1}, {FieldKind::kBytes, 15}, {FieldKind::kBlank, 1}},
    {{FieldKind::kBlank, 1}, {FieldKind::kCount, 4}, {FieldKind::kBlank, 1}},
}};

// The links' figures, each as the link's row of the summary shows it: the
// address as its cell holds it, the CPS as its text reads.
std::vector<Ranked> RankedLinks(const WindowModel& model) {
  std::vector<Ranked> ranked;
  ranked.reserve(model.links.size());
  std::string addressCell(22, ' ');
  for (const Link& link : model.links) {
    const LinkTotals& totals = link.totals;
    if (totals.sessions > 0) addressCell = FitColumn(link.address, 22);
    std::string rate;
    AppendField(rate, {FieldKind::kRate, 4}, totals.cps);
    ranked.push_back({std::string(TrimBlanks(addressCell)), ReadBackInteger(totals.bytesIn),
                      ReadBackInteger(totals.bytesOut), ReadBackInteger(totals.OnlineSeconds()), ReadInteger(rate)});
  }
  return ranked;
}

// Orders the links by the figure, largest first. Links with equal figures
// keep the order that the ranking before left, so ties stand as they stood there.
void RankBy(std::vector<Ranked>& links, long long Ranked::*figure) {
  std::stable_sort(links.begin(), links.end(),
                   [figure](const Ranked& a, const Ranked& b) { return a.*figure > b.*figure; });
}

void WriteBlock(TextWriter& report, const std::vector<Ranked>& links, std::string_view caption) {
  report.WriteLine(caption);
  report.WriteLine(BoxRule(RuleKind::kTop, kTable));
  report.WriteLine(BoxHead(kTable, {" Address", " On-line", " In", " Out", " CPS"}));
  report.WriteLine(BoxRule(RuleKind::kMiddle, kTable));
  std::string row;
  for (std::size_t i = 0; i < std::min<std::size_t>(10, links.size()); ++i) {
    const Ranked& link = links[i];
    BoxRow(row, kTable, {link.address, link.onlineSeconds, link.bytesIn, link.bytesOut, link.cps});
    report.WriteLine(row);
  }
  report.WriteLine(BoxRule(RuleKind::kBottom, kTable));
  report.WriteLine("");
}

}  // namespace

void WriteTopTensReport(const WindowModel& model, const ReportFrame& frame, const std::string& file) {
  TextWriter report(file);
  WriteReportTitle(report, "> TopTens (", frame);
  std::vector<Ranked> links = RankedLinks(model);
  RankBy(links, &Ranked::onlineSeconds);
  WriteBlock(report, links, "TopTen On-Line");
  RankBy(links, &Ranked::bytesIn);
  WriteBlock(report, links, "TopTen In");
  RankBy(links, &Ranked::bytesOut);
  WriteBlock(report, links, "TopTen Out");
  RankBy(links, &Ranked::cps);
  WriteBlock(report, links, "TopTen CPS");
  report.WriteLine(frame.banner);
  report.Close();
}
