#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/model.hpp"
#include "host/files.hpp"
#include "host/staged_outputs.hpp"
#include "reports/web/web_text.hpp"
#include "reports/web/web_words.hpp"
#include "text/box_table.hpp"

namespace quilo {

// What every report shares: the title line and the closing lines.

/// What a report shows besides the window's figures: its caption and the report day in its title, and the banner at
/// its end.
struct ReportFrame {
  std::string reportDay;  ///< "dd mmm" of the window's newest day
  std::string banner;
  StagedOutputs* staged = nullptr;  ///< where the report waits for the run's other results; none: put in place at once
  std::string_view caption = {};    ///< the report's own, from its row of the report table
  unsigned threads = 1;             ///< the threads that make the rows of a report of many (1: this one alone)
};

/// Writes the title line "> caption (ReportDay)" and the empty line under it.
void WriteReportTitle(TextWriter& report, const ReportFrame& frame);

/// Writes the closing lines (an empty line and the banner) and closes the report.
void CloseReport(TextWriter& report, const ReportFrame& frame);

/// Writes the lines of `count` parts in their order, part i's lines ended by CR LF
/// as `linesOf(i, block)` adds them to the block: in blocks of `partsABlock`
/// parts made side by side on `frame.threads` threads, each written whole when its turn comes.
void WriteInBlocks(TextWriter& report, const ReportFrame& frame, std::size_t count, std::size_t partsABlock,
                   const std::function<void(std::size_t, std::string&)>& linesOf);

/// Writes `count` rows in their order, row i as `rowOf(i, row)` makes it (into a
/// text of its own that it may reuse), in blocks as WriteInBlocks makes them.
void WriteRows(TextWriter& report, const ReportFrame& frame, std::size_t count,
               const std::function<void(std::size_t, std::string&)>& rowOf);

/// A line of the legend above a table whose first column holds `count` numbers
/// of four characters each: a bar down each of the first `k` numbers, a corner
/// above number k (from 0) and a rule from it to the column's end, then the name.
std::string CountLegendLine(std::size_t k, std::size_t count, std::string_view name);

/// A column of a report's table on the site, declared with the text report's
/// column that it stands for.
struct SiteColumn {
  PageWord PageWords::*head = nullptr;  ///< its head; none: an empty one
  CellLook look = CellLook::kText;
  bool address = false;  ///< the link's address, which the link's own page leaves out
};

/// The text report's table of a report's declared columns, from the fields that `fields` names in each.
template <class Declared>
BoxTable TextTableOf(std::span<const Declared> columns, Column Declared::*fields = &Declared::fields) {
  BoxTable table;
  for (const Declared& column : columns) table.columns.push_back(column.*fields);
  return table;
}

/// The text report's heads of a report's declared columns.
template <class Declared>
std::vector<std::string_view> TextHeadsOf(std::span<const Declared> columns) {
  std::vector<std::string_view> heads;
  for (const Declared& column : columns) heads.push_back(column.textHead);
  return heads;
}

/// The link's earliest call (an empty call when the window has none).
const Call& FirstCallOf(const WindowModel& model, const Link& link);

/// A column of a report of one row a link from the link's earliest call (the
/// sysops, the mailers), declared once for the text report and the site's table.
struct FirstCallColumn {
  Column fields;                        ///< its fields in the text report
  std::string_view textHead;            ///< its head in the text report
  PageWord PageWords::*pageHead;        ///< its head in the site's table
  TextId RemoteTexts::*text = nullptr;  ///< the call's remote text it shows; none: the link's address
  bool trimmedOnSite = false;           ///< the site shows the text without the blanks around it
};

/// The address column that such a report begins with.
FirstCallColumn AddressColumn();

/// Writes a report of one row a link, in address order, from the link's earliest
/// call: its address and the texts of the call, in the columns given.
void WriteFirstCallsReport(const WindowModel& model, const ReportFrame& frame, const std::string& file,
                           std::span<const FirstCallColumn> columns);

}  // namespace quilo
