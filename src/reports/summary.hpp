#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"
#include "reports/layout.hpp"
#include "reports/web/web_words.hpp"
#include "text/box_table.hpp"

namespace quilo {

/// The totals of all links together: the last line and the legend of the summary link statistics.
LinkTotals GrandTotals(const std::vector<Link>& links);

/// A column of the summary link statistics, declared once for the text report
/// and the site's table. Each of its fields shows a figure of a link's totals
/// (none: the link's address) and is a column of its own on the site.
struct SummaryColumn {
  Column fields;                                 ///< its fields in the text report
  std::string_view textHead;                     ///< its head in the text report
  std::vector<PageWord PageWords::*> pageHeads;  ///< a head on the site for each field
  /// Its fields' figures, from the totals and the rate shown; none: the address.
  std::vector<long long> (*figures)(const LinkTotals& totals, long long cps) = nullptr;
};

/// The summary's columns.
std::span<const SummaryColumn> SummaryColumns();

/// The columns the text report shows, in its order: the counts before the address.
std::span<const std::size_t> SummaryTextOrder();

/// The columns the site's table shows, in its order: the address first.
std::span<const std::size_t> SummarySiteOrder();

/// Writes the summary link statistics (OUTSTAT1) to the file.
void WriteSummaryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo
