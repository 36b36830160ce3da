#pragma once

#include <string>
#include <string_view>

#include "analysis/model.hpp"
#include "host/files.hpp"

// What every report shares: the title line, the closing lines and the number pictures.

/// What a report shows besides the window's figures: the report day in its title and the banner at its end.
struct ReportFrame {
  std::string reportDay;  ///< "dd mmm" of the window's newest day
  std::string banner;
};

/// Writes the title line "caption" + ReportDay + ")" and the empty line under it.
void WriteReportTitle(TextWriter& report, std::string_view caption, const ReportFrame& frame);

/// Writes the closing lines (an empty line and the banner) and closes the report.
void CloseReport(TextWriter& report, const ReportFrame& frame);

/// A count in the picture "####".
std::string CountCell(long long count);

/// A byte count in the picture "###,###,###".
std::string BytesCell(long long bytes);

/// A transfer rate capped at 9999, left-aligned in four columns.
std::string RateCell(long long cps);

/// A rate text in four columns, "9999" standing for any text longer than four characters.
std::string RateText(std::string_view text);

/// The link's earliest call (an empty call when the window has none).
const Call& FirstCallOf(const WindowModel& model, const Link& link);
