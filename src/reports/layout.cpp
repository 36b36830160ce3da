/*
 * Gives the text reports their title, closing lines, legend lines and ordered bulk writing, and
 * writes whole reports of one row per link. WriteInBlocks and WriteRows both feed WriteBlocks,
 * which hands ranges of parts to WorkInOrder. WriteReportTitle comes first and CloseReport last,
 * since that also closes the writer.
 */
#include "reports/layout.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/ordered_work.hpp"
#include "text/cp866.hpp"

namespace quilo {

void WriteReportTitle(TextWriter& report, const ReportFrame& frame) {
  report.WriteLine("> " + std::string(frame.caption) + " (" + frame.reportDay + ")");
  report.WriteLine("");
}

void CloseReport(TextWriter& report, const ReportFrame& frame) {
  report.WriteLine("");
  report.WriteLine(frame.banner);
  report.Close();
}

namespace {

// Writes the blocks of `count` parts in their order, parts `from` to `to` made by
// `make(from, to)` on the frame's threads.
template <typename Make>
void WriteBlocks(TextWriter& report, const ReportFrame& frame, std::size_t count, std::size_t partsABlock, Make make) {
  // Ranges are half-open: 20000 parts at 8192 a block give 0-8192, 8192-16384 and 16384-20000.
  // Zero parts give no block, and partsABlock must be above 0 or from never reaches count.
  std::size_t from = 0;
  auto next = [&]() -> std::optional<std::pair<std::size_t, std::size_t>> {
    if (from == count) return std::nullopt;
    const std::size_t to = std::min(count, from + partsABlock);
    return std::pair{std::exchange(from, to), to};
  };
  auto work = [&make](const std::pair<std::size_t, std::size_t>& parts) { return make(parts.first, parts.second); };
  // The calling thread counts as one of frame.threads: 4 give 3 workers, and 0 or 1 give none
  // instead of wrapping.
  const unsigned workers = frame.threads > 1 ? frame.threads - 1 : 0;
  WorkInOrder(workers, std::size_t{workers} + 2, next, work,
              [&report](const std::string& block) { report.Write(block); });
}

}  // namespace

void WriteInBlocks(TextWriter& report, const ReportFrame& frame, std::size_t count, std::size_t partsABlock,
                   const std::function<void(std::size_t, std::string&)>& linesOf) {
  WriteBlocks(report, frame, count, partsABlock, [&linesOf](std::size_t from, std::size_t to) {
    std::string block;
    for (std::size_t i = from; i < to; ++i) linesOf(i, block);
    return block;
  });
}

void WriteRows(TextWriter& report, const ReportFrame& frame, std::size_t count,
               const std::function<void(std::size_t, std::string&)>& rowOf) {
  WriteBlocks(report, frame, count, 8192, [&rowOf](std::size_t from, std::size_t to) {
    // row is not cleared between calls, so rowOf must replace its text, while linesOf in
    // WriteInBlocks must append to its block.
    std::string block, row;
    for (std::size_t i = from; i < to; ++i) {
      rowOf(i, row);
      block += row;
      block += "\r\n";
    }
    return block;
  });
}

// With k 1 and count 4 the line has four blanks, one bar cell, the corner and nine rule
// characters. Each k below count gives the same width, 4 * count + 2, so the names line up.
std::string CountLegendLine(std::size_t k, std::size_t count, std::string_view name) {
  static const std::string kBar = Cp866("│   "), kCorner = Cp866("┌"), kRule = Cp866("─");
  std::string line = "    ";
  for (std::size_t i = 0; i < k; ++i) line += kBar;
  line += kCorner;
  // The rule reaches the column's closing bar, one past its numbers.
  for (std::size_t i = 4 * (k + 1); i <= 4 * count; ++i) line += kRule;
  return line + " " + std::string(name);
}

const Call& FirstCallOf(const WindowModel& model, const Link& link) {
  // Static, so the reference returned for a link without a call in range stays valid.
  static const Call kNoCall;
  return link.firstCall < model.calls.size() ? model.calls[link.firstCall] : kNoCall;
}

FirstCallColumn AddressColumn() {
  return {{{FieldKind::kBlank, 1}, {FieldKind::kText, 22}}, " Address", &PageWords::address};
}

void WriteFirstCallsReport(const WindowModel& model, const ReportFrame& frame, const std::string& file,
                           std::span<const FirstCallColumn> columns) {
  const BoxTable table = TextTableOf(columns);
  const std::vector<std::string_view> heads = TextHeadsOf(columns);
  TextWriter report(file, frame.staged);
  WriteReportTitle(report, frame);
  report.WriteLine(BoxRule(RuleKind::kTop, table));
  report.WriteLine(BoxHead(table, heads));
  report.WriteLine(BoxRule(RuleKind::kMiddle, table));
  std::vector<CellValue> values;
  std::string row;
  for (const Link& link : model.links) {
    const Call& call = FirstCallOf(model, link);
    values.clear();
    for (const FirstCallColumn& column : columns) {
      // One value per column, for its text field; the kBlank fields get none. The address comes
      // from the call.
      values.push_back(model.Text(column.text == nullptr ? call.address : model.RemoteOf(call).*column.text));
    }
    BoxRow(row, table, values);
    report.WriteLine(row);
  }
  report.WriteLine(BoxRule(RuleKind::kBottom, table));
  CloseReport(report, frame);
}

}  // namespace quilo
