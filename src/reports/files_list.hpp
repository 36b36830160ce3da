#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"
#include "reports/layout.hpp"
#include "text/box_table.hpp"

namespace quilo {

/// A column of the transferred files list, declared once for the text report and the site's table.
struct FilesColumn {
  Column fileFields;             ///< its fields in a file's row of the text report
  Column mailFields;             ///< its fields in a row of a kind of mail summed over a link's transfers
  std::string_view textHead;     ///< its head in the text report
  std::vector<SiteColumn> site;  ///< the columns of the site's table that show what it shows
};

/// The files list's columns, in the order both the text report and the site show them.
std::span<const FilesColumn> FilesColumns();

/// Writes the transferred files list (OUTSTAT4) to the file.
void WriteFilesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo
