#pragma once

#include <string>
#include <string_view>

#include "analysis/model.hpp"
#include "host/files.hpp"
#include "text/cells.hpp"

// What every report shares: the title line, the closing lines and the number cells.

/// What a report shows besides the window's figures: the report day in its title and the banner at its end.
struct ReportFrame {
  std::string reportDay;  ///< "dd mmm" of the window's newest day
  std::string banner;
};

/// Writes the title line "caption" + ReportDay + ")" and the empty line under it.
void WriteReportTitle(TextWriter& report, std::string_view caption, const ReportFrame& frame);

/// Writes the closing lines (an empty line and the banner) and closes the report.
void CloseReport(TextWriter& report, const ReportFrame& frame);

/// The link's earliest call (an empty call when the window has none).
const Call& FirstCallOf(const WindowModel& model, const Link& link);
