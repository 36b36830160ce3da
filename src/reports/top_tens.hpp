#pragma once

#include <array>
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

/// A link's figures as the rankings take them: each as the link's row of the
/// summary shows it, the address as its cell holds it, the CPS as its text reads.
struct RankedLink {
  std::string address;
  long long bytesIn = 0;
  long long bytesOut = 0;
  long long onlineSeconds = 0;
  long long cps = 0;
  std::size_t link = 0;  ///< its index among the model's links
};

/// A column of a top ten, declared once for the text report and the site's table.
struct TopTenColumn {
  Column fields;                             ///< its fields in the text report
  std::string_view textHead;                 ///< its head in the text report
  PageWord PageWords::*pageHead;             ///< its head in the site's table
  long long RankedLink::*figure = nullptr;   ///< the figure it shows; none: the address
  FieldKind pageFigure = FieldKind::kCount;  ///< how the site's cell writes the figure (in full)
};

/// A top ten's columns, in the order both the text report and the site show them.
std::span<const TopTenColumn> TopTenColumns();

/// The four rankings of the top tens, ten links or fewer each: by on-line time,
/// bytes in, bytes out and CPS; links with equal figures in the order of the ranking before.
std::array<std::vector<RankedLink>, 4> TopTenRankings(const WindowModel& model);

/// Ranks the links by on-line time, bytes in, bytes out and CPS (OUTSTAT5), into the file.
void WriteTopTensReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo
