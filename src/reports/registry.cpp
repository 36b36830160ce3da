/*
 * Ties each report's number and keyword to its writer, its site table, its growth and its place in
 * the writing order. kRows stands in number order, so ReportOf can index it directly, while
 * ReportsInWritingOrder gives pointers into the same rows, placed by writtenAs. A check at compile
 * time keeps the rows in step with kReportKeys.
 */
#include "reports/registry.hpp"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "reports/failed_calls.hpp"
#include "reports/file_types.hpp"
#include "reports/files_list.hpp"
#include "reports/history.hpp"
#include "reports/mailers.hpp"
#include "reports/summary.hpp"
#include "reports/sysops.hpp"
#include "reports/top_tens.hpp"

namespace quilo {

namespace {

// A table of a row per link, in its box that scrolls sideways on a narrow screen.
template <ReportHtml kTable>
Html Scrolled(const PageLinks& links) {
  // The builder is a template argument, so every instance is a plain function that fits the
  // ReportHtml pointer.
  return ScrollHtml(kTable(links));
}

constexpr ReportRow kRows[] = {
    {1, kReportKeys[0].keyword, WriteSummaryReport, Scrolled<SummaryTable>, Growth::kNone, true,
     "Summary link statistics", 1},
    {2, kReportKeys[1].keyword, WriteHistoryReport, nullptr, Growth::kRowPerCall, false, "Inbound/Outbound history", 2},
    {3, kReportKeys[2].keyword, WriteFileTypesReport, Scrolled<FileTypesTable>, Growth::kNone, true,
     "Transfered files types", 4},
    {4, kReportKeys[3].keyword, WriteFilesReport, nullptr, Growth::kRowPerFile, false, "Transfered files list", 3},
    // The top tens are four tables of at most ten rows, each in a box of its own.
    {5, kReportKeys[4].keyword, WriteTopTensReport, TopTensTables, Growth::kNone, false, "TopTens", 7},
    {6, kReportKeys[5].keyword, WriteSysopReport, Scrolled<SysopTable>, Growth::kNone, true, "Information about SysOps",
     5},
    {7, kReportKeys[6].keyword, WriteMailerReport, Scrolled<MailerTable>, Growth::kNone, true, "Mailers usage", 6},
    {8, kReportKeys[7].keyword, WriteFailedCallsReport, Scrolled<AllFailedCallsTable>, Growth::kNone, false,
     "Failed calls", 8},
};

// ReportOf depends on this order; the sizes are compared first so that the loop stays inside both
// tables.
static_assert(
    [] {
      if (std::size(kRows) != kReportKeys.size()) return false;
      for (std::size_t i = 0; i < std::size(kRows); ++i) {
        if (kRows[i].number != kReportKeys[i].number || kRows[i].keyword != kReportKeys[i].keyword) return false;
      }
      return true;
    }(),
    "a row for every report that the settings know, in the order of their numbers");

}  // namespace

std::span<const ReportRow> Reports() { return kRows; }

const ReportRow& ReportOf(int number) {
  if (number < 1 || number > kReportCount) throw std::out_of_range("no report " + std::to_string(number));
  return kRows[number - 1];
}

std::span<const ReportRow* const> ReportsInWritingOrder() {
  static const std::array<const ReportRow*, std::size(kRows)> kOrder = [] {
    std::array<const ReportRow*, std::size(kRows)> order{};
    // The writtenAs values must be 1 to 8 with no repeats: a repeated one would leave a null
    // pointer at the place that no row takes. As declared they give reports 1, 2, 4, 3, 6, 7, 5,
    // 8.
    for (const ReportRow& row : kRows) order[static_cast<std::size_t>(row.writtenAs - 1)] = &row;
    return order;
  }();
  return kOrder;
}

}  // namespace quilo
