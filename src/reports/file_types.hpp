#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/model.hpp"
#include "reports/layout.hpp"
#include "reports/web/web_words.hpp"
#include "text/box_table.hpp"

namespace quilo {

/// A column of the transferred file types after the address, declared once for
/// the text report and the site's table: the sum of one kind of file in one direction.
struct FileTypeColumn {
  Column fields;                   ///< its fields in the text report
  std::string_view textHead;       ///< its head in the text report, under its kind's
  PageWord PageWords::*kind;       ///< the kind of file, in the site's head
  PageWord PageWords::*direction;  ///< in or out, in the site's head
  TallyKind tally;                 ///< the link's tally it shows
};

/// The columns after the address, in the order both the text report and the site show them.
std::span<const FileTypeColumn> FileTypeColumns();

/// Writes the transferred file types from the links' tallies (OUTSTAT3) to the file.
void WriteFileTypesReport(const WindowModel& model, const ReportFrame& frame, const std::string& file);

}  // namespace quilo
