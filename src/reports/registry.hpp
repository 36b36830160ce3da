#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/model.hpp"
#include "reports/layout.hpp"
#include "reports/web/web_tables.hpp"
#include "settings/report_keys.hpp"

namespace quilo {

// The reports: a row for each, in the order of their numbers. Every loop over
// the reports reads this table; a new report is a row here, its number and
// keyword in kReportKeys, and its writers.

/// Writes a report's text file.
using ReportWriter = void (*)(const WindowModel& model, const ReportFrame& frame, const std::string& file);

/// Builds a report's HTML for its section of the index page or its own page.
using ReportHtml = Html (*)(const PageLinks& links);

/// How a report grows: not at all with the calls, or by a row per call or per file.
enum class Growth {
  kNone,        ///< its rows are links or a few figures
  kRowPerCall,  ///< the history: on the site by the day of its calls
  kRowPerFile,  ///< the files list: on the site the mail sums, and its files by day
};

/// What one report is.
struct ReportRow {
  int number;                ///< as in kReportKeys
  std::string_view keyword;  ///< the OUTSTAT keyword that names its file
  ReportWriter write;        ///< its text report
  ReportHtml html;           ///< its table on the site; none for one that grows with every call
  Growth growth;             ///< a row per call or per file: on the site always on pages of its own, by period
  bool rowPerLink;           ///< left to the site, on the index page only for a node of few links
  std::string_view caption;  ///< the title of its text report, before the report day
  int writtenAs;             ///< its place in the order the text reports are written, from 1

  bool GrowsWithEveryCall() const { return growth != Growth::kNone; }
};

/// Every report, in the order of their numbers.
std::span<const ReportRow> Reports();

/// The row of report N (1..kReportCount).
const ReportRow& ReportOf(int number);

/// The reports in the order their text files are written.
std::span<const ReportRow* const> ReportsInWritingOrder();

}  // namespace quilo
