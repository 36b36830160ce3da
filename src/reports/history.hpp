#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"
#include "reports/layout.hpp"
#include "text/box_table.hpp"

namespace quilo {

/// A column of the inbound/outbound history, declared once for the text report and the site's table.
struct HistoryColumn {
  Column fields;                 ///< its fields in the text report
  std::string_view textHead;     ///< its head in the text report
  std::vector<SiteColumn> site;  ///< the columns of the site's table that show what it shows
};

/// The history's columns, in the order both the text report and the site show them.
std::span<const HistoryColumn> HistoryColumns();

/// Writes the inbound/outbound history, one row per call (OUTSTAT2), to the file.
void WriteHistoryReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo
