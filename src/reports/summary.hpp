#pragma once

#include <string>
#include <vector>

#include "analysis/model.hpp"
#include "reports/layout.hpp"

namespace quilo {

/// The totals of all links together: the last line and the legend of the summary link statistics.
LinkTotals GrandTotals(const std::vector<Link>& links);

/// Writes the summary link statistics (OUTSTAT1) to the file.
void WriteSummaryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo
