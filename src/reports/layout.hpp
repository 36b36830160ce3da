#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/session_record.hpp"
#include "driver/run_state.hpp"
#include "host/files.hpp"

// What every report shares: the title line, the closing lines, the number
// pictures and the reading of the session records.

/// Writes the title line "caption" + ReportDay + ")" and the empty line under it.
void WriteReportTitle(TextWriter& report, std::string_view caption, const RunState& run);

/// Writes the closing lines (an empty line and the banner) and closes the report.
void CloseReport(TextWriter& report, const RunState& run);

/// The file name of report N (1..7), as the output names settled it.
const std::string& ReportName(const RunState& run, int report);

/// A count in the picture "####".
std::string CountCell(long long count);

/// A byte count in the picture "###,###,###".
std::string BytesCell(long long bytes);

/// A transfer rate capped at 9999, left-aligned in four columns.
std::string RateCell(long long cps);

/// A rate text in four columns, "9999" standing for any text longer than four characters.
std::string RateText(std::string_view text);

/// Reads the run's session records from quilo.ses, at most CallCount of them.
struct SessionReader {
  explicit SessionReader(const RunState& run);
  TextReader file;
  std::int32_t left;
  std::string line;
};

/// The next session record; false when CallCount records were read or quilo.ses ended.
bool NextSessionRecord(SessionReader& reader, SessionRecord& record);

/// For every link 1..LinkCount the record of its earliest call (slot 0 unused); a link
/// without a call gets the last record read, as a search that finds nothing leaves it.
std::vector<SessionRecord> FirstSessionOfEachLink(const RunState& run);
